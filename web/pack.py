#!/usr/bin/env python3
"""Packs the page's files into two downloads: quorvel.data, what the game needs to start, and
quorvel-pictures.data, the drawn pictures and emoji, which follow while the splash shows (the
splash's own logos stay in the first). Each holds its files end to end; quorvel-data.js names
where each file lies and starts fetching the first as soon as the page reads it (web/pre.js
makes the files from them).

    pack.py STAGE_DIR MOUNT OUT_DIR
"""
import json
import os
import re
import sys

PICTURE = re.compile(r'\.svg(\.\d+)?\.png$')


def later(rel):
    """Whether a file (its path under the stage) can come after the game has started."""
    if rel.startswith('assets/sprites/brand/'):
        return False
    return bool(PICTURE.search(rel)) or (rel.startswith('assets/emoji/') and rel.endswith('.png'))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    stage, mount, out = sys.argv[1:]
    folders = []
    packs = {False: ('quorvel.data', [], [0]), True: ('quorvel-pictures.data', [], [0])}
    outs = {k: open(os.path.join(out, name), 'wb') for k, (name, _, _) in packs.items()}
    for root, dirs, names in os.walk(stage):
        dirs.sort()
        rel = os.path.relpath(root, stage).replace(os.sep, '/')
        where = mount if rel == '.' else mount + '/' + rel
        folders.append(where)
        for name in sorted(names):
            key = later(name if rel == '.' else rel + '/' + name)
            _, files, offset = packs[key]
            with open(os.path.join(root, name), 'rb') as f:
                body = f.read()
            outs[key].write(body)
            files.append([where + '/' + name, offset[0], offset[0] + len(body)])
            offset[0] += len(body)
    for f in outs.values():
        f.close()
    index = json.dumps({'folders': folders, 'files': packs[False][1],
                        'pictures': packs[True][1]}, separators=(',', ':'))
    with open(os.path.join(out, 'quorvel-data.js'), 'w') as js:
        js.write('var Module = typeof Module !== "undefined" ? Module : {};\n'
                 'Module.quorvelFiles = ' + index + ';\n'
                 'Module.quorvelFetch = function (name) {\n'
                 '  return fetch(name).then(function (answer) {\n'
                 '    if (!answer.ok) throw new Error(name + ": " + answer.status);\n'
                 '    return answer.arrayBuffer();\n'
                 '  });\n'
                 '};\n'
                 'Module.quorvelData = Module.quorvelFetch("quorvel.data");\n')


if __name__ == '__main__':
    main()
