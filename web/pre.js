// The page's side of the game: where its data and save live, the safe area, the save copied out
// after every write, sound woken by the first touch, and what the page shows around the canvas.
Module.canvas = document.getElementById('canvas');
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.QUORVEL_DATA_ROOT = '/game';
  // The notch and home bar, from the browser's env(safe-area-inset-*), in device pixels.
  var probe = document.getElementById('safe-area');
  if (probe) {
    var style = getComputedStyle(probe);
    var ratio = window.devicePixelRatio || 1;
    ENV.QUORVEL_SAFE_AREA = (parseFloat(style.paddingTop) || 0) * ratio + ',' +
      (parseFloat(style.paddingBottom) || 0) * ratio;
  }
});

// The page's files (web/pack.py), made into the game's folder: what the game needs to start
// before it does, the drawn pictures and emoji once its first frame is up (fetched only then:
// the page's main thread is the start's bottleneck; the splash waits for them). Each file is made straight in the memory file
// system over its slice of the download: going through the file calls for each of hundreds of
// files was most of the time between the download and the game's start.
(function () {
  var index = Module.quorvelFiles, folders = {};
  var make = function (buffer, files) {
    var bytes = new Uint8Array(buffer);
    files.forEach(function (file) {
      var slash = file[0].lastIndexOf('/');
      var node = MEMFS.createNode(folders[file[0].slice(0, slash)], file[0].slice(slash + 1),
                                  33206 /* a regular file, rw-rw-rw- */, 0);
      node.contents = bytes.subarray(file[1], file[2]);
      node.usedBytes = file[2] - file[1];
    });
  };
  var failed = function (err) {
    if (Module.quorvelFailed) Module.quorvelFailed('its files could not be loaded (' + err + ')');
  };
  Module.quorvelPicturesIn = false;
  Module.preRun.push(function () {
    addRunDependency('quorvel-files');
    Module.quorvelData.then(function (buffer) {
      index.folders.forEach(function (path) {
        FS.mkdirTree(path);
        folders[path] = FS.lookupPath(path).node;
      });
      make(buffer, index.files);
      performance.mark('quorvel-files');
      removeRunDependency('quorvel-files');
    }, failed);
  });
  // The game is already up (its splash waits for them): a failed download says so over the
  // splash and is tried again, as a phone's network comes and goes.
  Module.quorvelFetchPictures = function () {
    Module.quorvelFetchPictures = function () {};
    var attempt = function () {
      Module.quorvelFetch('quorvel-pictures.data').then(function (pictures) {
        make(pictures, index.pictures);
        Module.quorvelPicturesIn = true;
        Module.quorvelNotice('');
        performance.mark('quorvel-pictures');
      }, function (err) {
        console.warn('Quorvel: the pictures did not download: ' + err.message);
        Module.quorvelNotice('Waiting for the pictures to download\u2026');
        setTimeout(attempt, 3000);
      });
    };
    attempt();
  };
})();

// The save is read in from the browser's storage while the page's files download, not after;
// the game starts once both are in, but the files are unpacked without waiting for the save.
(function () {
  var done = false, waiting = false;
  Module.preInit = Module.preInit || [];
  Module.preInit.push(function () {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    FS.syncfs(true, function (err) {
      if (err) console.error('Quorvel: the save could not be read from this browser: ' + err);
      performance.mark('quorvel-save-in');
      done = true;
      if (waiting) removeRunDependency('quorvel-save-in');
    });
  });
  Module.preRun.push(function () {
    if (done) return;
    waiting = true;
    addRunDependency('quorvel-save-in');
  });
})();

// One copy out at a time; writes made during one are taken by the next.
(function () {
  var running = false, again = false;
  Module.quorvelSaves = 0;
  Module.quorvelSaveOut = function () {
    if (running) { again = true; return; }
    running = true;
    var started = performance.now();
    FS.syncfs(false, function (err) {
      running = false;
      Module.quorvelSaves++;
      Module.quorvelLastSaveMs = performance.now() - started;
      if (err) console.error('Quorvel: the save could not be written to this browser: ' + err);
      if (again) { again = false; Module.quorvelSaveOut(); }
    });
  };
  Module.quorvelSaving = function () { return running || again; };
  // Leaving the page: whatever is still waiting goes now.
  var flush = function () { if (Module.quorvelSaveOut && typeof FS !== 'undefined') Module.quorvelSaveOut(); };
  document.addEventListener('visibilitychange', function () { if (document.hidden) flush(); });
  window.addEventListener('pagehide', flush);
})();

// Browsers let a page make sound only after a gesture.
(function () {
  var wake = function () {
    var sdl = Module.SDL2 || (typeof SDL2 !== 'undefined' ? SDL2 : null);
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  };
  ['pointerdown', 'touchend', 'keydown'].forEach(function (kind) {
    window.addEventListener(kind, wake, true);
  });
})();

Module.quorvelFirstFrame = function () {
  Module.quorvelFirstFrameAt = performance.now();
  Module.quorvelFetchPictures();
  var cover = document.getElementById('cover');
  if (cover) cover.remove();
};

// A line of text over the bottom of the game; '' takes it away.
Module.quorvelNotice = function (text) {
  var notice = document.getElementById('notice');
  if (!text) {
    if (notice) notice.remove();
    return;
  }
  if (!notice) {
    notice = document.createElement('div');
    notice.id = 'notice';
    document.body.appendChild(notice);
  }
  notice.textContent = text;
};

Module.quorvelFailed = function (why) {
  var cover = document.getElementById('cover');
  if (cover) cover.textContent = 'Quorvel cannot start: ' + why;
};

Module.print = function (text) { console.log(text); };
Module.printErr = function (text) { console.warn(text); };

// A file of the game's (the record of what the outside services were sent) handed to the
// tester as a download.
Module.quorvelDownload = function (path) {
  var bytes;
  try { bytes = FS.readFile(path); } catch (e) { bytes = new Uint8Array(0); }
  var link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = path.split('/').pop();
  document.body.appendChild(link);
  link.click();
  link.remove();
};

// SDL asks WebGL whether a framebuffer is complete every time it switches render target, and each
// such question makes the browser wait for the GPU to finish (over a second per level complete
// screen in a software GL). A framebuffer's answer cannot change while the same texture is
// attached to it, so it is asked once per attachment.
(function () {
  [typeof WebGLRenderingContext !== 'undefined' && WebGLRenderingContext,
   typeof WebGL2RenderingContext !== 'undefined' && WebGL2RenderingContext].forEach(function (kind) {
    if (!kind) return;
    var gl = kind.prototype, bind = gl.bindFramebuffer, attach = gl.framebufferTexture2D,
      check = gl.checkFramebufferStatus;
    var complete = new WeakMap();  // framebuffer -> the texture it was found complete with
    gl.bindFramebuffer = function (target, framebuffer) {
      this.quorvelFramebuffer = framebuffer;
      return bind.call(this, target, framebuffer);
    };
    gl.framebufferTexture2D = function (target, attachment, textarget, texture, level) {
      if (this.quorvelFramebuffer) this.quorvelFramebuffer.quorvelTexture = texture;
      return attach.call(this, target, attachment, textarget, texture, level);
    };
    gl.checkFramebufferStatus = function (target) {
      var framebuffer = this.quorvelFramebuffer;
      if (framebuffer && complete.get(framebuffer) === framebuffer.quorvelTexture)
        return this.FRAMEBUFFER_COMPLETE;
      var status = check.call(this, target);
      if (framebuffer && status === this.FRAMEBUFFER_COMPLETE)
        complete.set(framebuffer, framebuffer.quorvelTexture);
      return status;
    };
  });
})();
