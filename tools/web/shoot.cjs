// Serves a folder on 127.0.0.1, opens <folder>/index.html?app=<name> in headless chromium at a
// phone's shape, waits for the program to set the title to "<name>: ok" and takes a screenshot.
//   node shoot.cjs <folder> <name> <screenshot.png>
const http = require('http');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require(path.join(process.env.PLAYWRIGHT_DIR, 'node_modules', 'playwright-core'));

const [root, name, shot] = process.argv.slice(2);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };

const server = http.createServer((req, res) => {
  const file = path.join(root, decodeURIComponent(new URL(req.url, 'http://x').pathname));
  if (!file.startsWith(path.resolve(root)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    const index = path.join(root, 'index.html');
    if (req.url.startsWith('/?') || req.url === '/') {
      res.writeHead(200, { 'Content-Type': 'text/html' });
      return res.end(fs.readFileSync(index));
    }
    res.writeHead(404);
    return res.end();
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  res.end(fs.readFileSync(file));
});

(async () => {
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/?app=${name}`;
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
  const browser = await chromium.launch({
    executablePath,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  let failed = false;
  try {
    const page = await browser.newPage({ viewport: { width: 480, height: 400 } });
    page.on('console', (m) => console.log(`[${m.type()}] ${m.text()}`));
    page.on('pageerror', (e) => { console.log(`[pageerror] ${e.message}`); failed = true; });
    await page.goto(url);
    await page.waitForFunction((n) => document.title.startsWith(n + ':'), name, { timeout: 30000 });
    await page.waitForTimeout(300);
    await page.screenshot({ path: shot });
    const title = await page.title();
    const firstFrameMs = await page.evaluate(() => window.firstFrameMs);
    console.log(`title: ${title}` + (firstFrameMs ? `, first frame at ${firstFrameMs.toFixed(0)} ms` : ''));
    failed = failed || title !== `${name}: ok`;
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(failed ? 1 : 0);
})().catch((e) => { console.error(e); process.exit(1); });
