#!/usr/bin/env python3
"""Packs the page's files into one download: quorvel.data holds them end to end, and
quorvel-data.js names where each lies and starts fetching it as soon as the page reads it
(web/pre.js makes the files from it before the game starts).

    pack.py STAGE_DIR MOUNT OUT_DIR
"""
import json
import os
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    stage, mount, out = sys.argv[1:]
    folders, files, offset = [], [], 0
    with open(os.path.join(out, 'quorvel.data'), 'wb') as data:
        for root, dirs, names in os.walk(stage):
            dirs.sort()
            rel = os.path.relpath(root, stage)
            where = mount if rel == '.' else mount + '/' + rel.replace(os.sep, '/')
            folders.append(where)
            for name in sorted(names):
                with open(os.path.join(root, name), 'rb') as f:
                    body = f.read()
                data.write(body)
                files.append([where + '/' + name, offset, offset + len(body)])
                offset += len(body)
    index = json.dumps({'folders': folders, 'files': files}, separators=(',', ':'))
    with open(os.path.join(out, 'quorvel-data.js'), 'w') as js:
        js.write('var Module = typeof Module !== "undefined" ? Module : {};\n'
                 'Module.quorvelFiles = ' + index + ';\n'
                 'Module.quorvelData = fetch("quorvel.data").then(function (answer) {\n'
                 '  if (!answer.ok) throw new Error("quorvel.data: " + answer.status);\n'
                 '  return answer.arrayBuffer();\n'
                 '});\n')


if __name__ == '__main__':
    main()
