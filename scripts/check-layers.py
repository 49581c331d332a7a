#!/usr/bin/env python3
"""Fails on any include under src/ that reaches upward or sideways in the layering.

Each folder has a rank; a file may include its own folder and folders of a lower rank only.
Folders of the same rank (content and discovery, screens and wheel, the platform's middle
parts) never include each other. docs/architecture.md states the same table.
"""
import pathlib
import re
import sys

# The layers, bottom first: (folder, rank).
LAYERS = {
    "platform": 0,
    "data": 1,
    "content": 2, "discovery": 2,
    "app": 3,
    "screens": 4, "wheel": 4,
}
# The platform's own parts, bottom first.
PLATFORM_PARTS = {
    "foundation": 0,
    "layout": 1, "sqlite": 1, "net": 1, "device": 1,
    "analytics": 2,
    "ui": 3,
    "graphics": 4, "mail": 4, "print": 4,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/([a-z]+)?')


def check(root):
    src = root / "src"
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        folders = path.relative_to(src).parts[:-1]
        layer = folders[0] if folders else None
        if layer not in LAYERS:
            continue
        part = folders[1] if layer == "platform" and len(folders) > 1 else None
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or match.group(1) not in LAYERS:
                continue
            target, target_part = match.group(1), match.group(2)
            where = f"{path.relative_to(root)}:{number}: {line.strip()}"
            if target != layer:
                if LAYERS[target] >= LAYERS[layer]:
                    faults.append(f"{where}: {layer}/ may not use {target}/")
            elif part and target_part != part:
                if part not in PLATFORM_PARTS or target_part not in PLATFORM_PARTS:
                    faults.append(f"{where}: a platform part missing from the table in {pathlib.Path(__file__).name}")
                elif PLATFORM_PARTS[target_part] >= PLATFORM_PARTS[part]:
                    faults.append(f"{where}: platform/{part} may not use platform/{target_part}")
    return faults


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"layers: {len(faults)} include(s) against the layering", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
