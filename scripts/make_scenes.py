#!/usr/bin/env python3
"""Writes the two scene descriptions, assets/scenes/intro.json and assets/scenes/game.json.

The layout is data: one file per screen in scripts/scenes/ (intro.json for the intro scene, the
others for the game scene in the order of GAME_SCREENS), each element with its rect relative to
the element holding it, its children under it. This script only expands what repeats and joins the
files. Run it after changing the layout and commit both outputs:

    python3 scripts/make_scenes.py

In a screen file an element has the keys of the description (src/platform/scene.cpp), and:
  "children": [...]      the elements it holds, listed after it
  "textOf": FIELD        a Label's text: the scene's own text FIELD (scripts/scene_data/
                         language_texts.json, also what LanguageManager is given)
  "calls": [[OP], [OP, ARG]]  what a Button calls, after the click sound every Button makes; a
                         last item {"whileShown": NAME} makes the call only while NAME is visible
  "cells": {"name": "cellX3_{n}", "gap": G, ...}  the Buttons of a "grid" Panel, n from 1, row by
                         row; "{n}" in a call's argument is the cell's number
  {"column": {"x", "y", "w", "h", "gap"}, "items": [...]}  Buttons one under the other
A Label's colour is the ink unless it says otherwise.

With --check DESCRIBE_JSON (the output of `vornel-xo --describe`) it writes nothing and checks the
descriptions against the built game instead: every Button's calls name a declared operation with
an argument of its type, every controller entry names only fields its controller declares, with
values of their types, every field the entry leaves out finds an element, sprite or sound of its
own name, and every sprite and clip is one the game has. Scene files given after the option are
checked instead of this script's own output.

    python3 scripts/make_scenes.py --check <(build/vornel-xo --describe) [assets/scenes/game.json]

Coordinates are in the 1080x1920 reference canvas; the loader adds each parent's place.
"""
import argparse
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "scripts", "scene_data")
SCREENS = os.path.join(ROOT, "scripts", "scenes")
OUT = os.path.join(ROOT, "assets", "scenes")

INK = [45, 52, 64, 255]
CLICK = {"call": "SoundClickScript.SoundClick"}
# The game scene's screen files, in the order their elements are listed (and drawn).
GAME_SCREENS = ("menu", "player_type", "names", "scores", "settings", "themes", "board", "popups")

# The six roles of a theme list, by index (the game's ThemeRole, src/prefs/ThemeManager.h).
THEME_ROLES = ("menuBackground", "gameBackground", "winnerFrame3", "winnerFrame4", "cell", "star")
# One row per theme: its name and its sprites by role, bound to UIManager's list "<name>Theme".
# The game's row (ThemeManager.cpp) holds its unlock flag and rule; the sprites' colours are
# Themes() in src/art/SpriteArt.cpp.
THEMES = {name: {role: f"{role}_{name}" for role in THEME_ROLES} for name in ("default", "dark", "purple")}


def theme_list(theme):
    return [THEMES[theme][role] for role in THEME_ROLES]


# Sprites that take the colours of the theme in force (the board's header, the popups' cards):
# the look each theme other than the default gives them.
THEMED = {name: {theme: f"{name}_{theme}" for theme in THEMES if theme != "default"}
          for name in ("header", "popup")}

# What the drawing needs to know of a sprite beyond its name: the players' marks on the boards
# (content, not control faces), the winner frames' empty and filled looks, the theme a screen's
# background belongs to, and the themed looks above.
SPRITE_FLAGS = {
    "cross": {"mark": 1}, "nought": {"mark": 2},
    **{name: {"frame": "filled"} for name in ("winX3", "winO3", "winX4", "winO4")},
    **{sprites[role]: {"frame": "empty"} for sprites in THEMES.values() for role in ("winnerFrame3", "winnerFrame4")},
    **{sprites[role]: {"theme": theme} for theme, sprites in THEMES.items() for role in ("menuBackground", "gameBackground")},
    **{name: {"themed": looks} for name, looks in THEMED.items()},
}

# Keys of a screen file that this script reads and does not pass on.
OWN_KEYS = ("children", "textOf", "calls", "cells")


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def tidy(v):
    """A coordinate as the files write it: to a tenth, whole numbers without a fraction."""
    v = round(v, 1)
    return int(v) if v == int(v) else v


class Scene:
    def __init__(self, texts=None):
        self.texts = texts or {}
        self.sprites = []
        self.sounds = []
        self.elements = []
        self.controllers = {}
        self._names = set()

    def sprite(self, *names):
        for n in names:
            if n not in self.sprites:
                self.sprites.append(n)

    def add_screen(self, path):
        for entry in load(path)["elements"]:
            self.add(entry, entry.get("parent"), path)

    def add(self, entry, parent, path):
        """One entry of a screen file and what it holds, parents first."""
        if "column" in entry:
            c = entry["column"]
            for i, item in enumerate(entry["items"]):
                self.add({**item, "rect": [c["x"], c["y"] + i * (c["h"] + c["gap"]), c["w"], c["h"]]},
                         parent, path)
            return
        name = entry["name"]
        where = f"{path}: {name}"
        assert name not in self._names, f"{where}: listed twice"
        assert parent is None or parent in self._names, f"{where}: parent {parent} not listed before it"
        self._names.add(name)
        e = {"name": name, "kind": entry["kind"]}
        if parent:
            e["parent"] = parent
        e["rect"] = [tidy(v) for v in entry["rect"]]
        e["shown"] = entry.get("shown", True)
        for key, value in entry.items():
            if key not in OWN_KEYS and key not in ("name", "kind", "parent", "rect", "shown"):
                e[key] = value
        if "textOf" in entry:
            e["text"] = self.texts[entry["textOf"]]
        if e["kind"] == "Label":
            e.setdefault("color", INK)
        if "calls" in entry:
            e["onClick"] = [CLICK] + [self.call(c) for c in entry["calls"]]
        for key in ("sprite", "lockedSprite"):
            if key in e:
                self.sprite(e[key])
        self.elements.append(e)
        for child in entry.get("children", []):
            self.add(child, name, path)
        if "cells" in entry:
            self.add_cells(entry, path)

    @staticmethod
    def call(c):
        out = {"call": c[0]}
        rest = list(c[1:])
        if rest and isinstance(rest[-1], dict):
            out.update(rest.pop())
        if rest:
            out["arg"] = rest[0]
        return out

    def add_cells(self, board, path):
        """The cells of a grid Panel: its whole rect shared out, `gap` between neighbours."""
        cell = dict(board["cells"])
        n, gap = board["grid"]["size"], cell.pop("gap")
        w, h = board["rect"][2], board["rect"][3]
        cw, ch = (w - gap * (n - 1)) / n, (h - gap * (n - 1)) / n
        pattern, calls = cell.pop("name"), cell.pop("calls")
        for number in range(1, n * n + 1):
            r, c = divmod(number - 1, n)
            self.add({**cell, "name": pattern.format(n=number),
                      "rect": [c * (cw + gap), r * (ch + gap), cw, ch],
                      "calls": [[call[0], number if call[1:] == ["{n}"] else call[1]] if len(call) > 1
                                else call for call in calls]},
                     board["name"], path)

    def sound(self, name, clip, loop=False, volume=1.0, play_on_awake=False):
        self.sounds.append({"name": name, "clip": clip, "loop": loop, "volume": volume,
                            "playOnAwake": play_on_awake})

    def document(self):
        for name, looks in THEMED.items():
            if name in self.sprites:
                self.sprite(*looks.values())
        sprites = [{"name": n, **SPRITE_FLAGS[n]} if n in SPRITE_FLAGS else n for n in self.sprites]
        return {"sprites": sprites, "sounds": self.sounds, "elements": self.elements,
                "controllers": self.controllers}

    def write(self, path):
        with open(path, "w", encoding="utf-8") as f:
            json.dump(self.document(), f, ensure_ascii=False, indent=1)
            f.write("\n")


def intro_scene():
    s = Scene()
    s.add_screen(os.path.join(SCREENS, "intro.json"))
    s.sound("introSound", "intro", play_on_awake=True)
    s.controllers["IntroGameScript"] = {}
    return s


def bind_controllers(s):
    s.sprite("cross", "nought", "starWon", "winX3", "winO3", "winX4", "winO4", "soundOn", "soundOff")
    for theme in THEMES:
        s.sprite(*theme_list(theme))
    s.controllers["UIManager"] = {
        "XSprite": "cross", "OSprite": "nought", "WinStarSprite": "starWon",
        "XImgWinSprite3": "winX3", "OImgWinSprite3": "winO3",
        "XImgWinSprite4": "winX4", "OImgWinSprite4": "winO4",
        "SoundOnSprite": "soundOn", "SoundOffSprite": "soundOff",
        "StarsScore1": [f"StarsScore1_{i}" for i in range(3)],
        "StarsScore2": [f"StarsScore2_{i}" for i in range(3)],
        **{f"{theme}Theme": theme_list(theme) for theme in THEMES},
        "currentTheme": theme_list("default"),
    }
    s.controllers["GameManager"] = {"buCells": [f"cellX3_{n}" for n in range(1, 10)]}
    s.controllers["GameManagerX4"] = {"buCells": [f"cellX4_{n}" for n in range(1, 26)]}
    s.controllers["LanguageManager"] = dict(s.texts)

    sounds = [("player1Sound", "cross"), ("player2Sound", "nought"), ("warningSound", "warning"),
              ("winnerSound", "winner"), ("equalSound", "draw"), ("clickSound", "click"),
              ("switchSound", "switch")]
    for name, clip in sounds:
        s.sound(name, clip)
    # The fade to the game music raises it from 0.
    s.sound("gameMenuMusic", "menuMusic", loop=True, volume=1.0)
    s.sound("gameMainMusic", "gameMusic", loop=True, volume=0.0)


def game_scene():
    s = Scene(load(os.path.join(DATA, "language_texts.json")))
    for screen in GAME_SCREENS:
        s.add_screen(os.path.join(SCREENS, screen + ".json"))
    bind_controllers(s)
    return s


# ----------------------------------------------------------------------------------------------
# Checking a description against `vornel-xo --describe`

ELEMENT_KINDS = ("Panel", "Label", "Picture", "Button", "TextInput", "Slider")


def check_scene(scene_name, doc, described):
    """The problems of one scene description, each a line naming the entry."""
    problems = []
    elements = {e.get("name"): e.get("kind") for e in doc.get("elements", [])}
    sprites = {s if isinstance(s, str) else s.get("name") for s in doc.get("sprites", [])}
    sounds = {s.get("name") for s in doc.get("sounds", [])}
    known_sprites = described.get("sprites")
    controllers = described["controllers"]
    in_scene = described["scenes"].get(scene_name)
    if in_scene is None:
        return [f"no scene named {scene_name!r} in the game"]

    if known_sprites is not None:
        for name in sorted(sprites - set(known_sprites)):
            problems.append(f"sprite {name!r}: the game draws no sprite of that name")
    for s in doc.get("sounds", []):
        if s.get("clip") not in described["clips"]:
            problems.append(f"sound {s.get('name')!r}: no clip named {s.get('clip')!r}")

    def reference(kind, value):
        """Why `value` cannot be bound to a field of type `kind`, or None."""
        if kind in ("text",):
            return None if isinstance(value, str) else "expected a text"
        if kind == "int":
            return None if isinstance(value, int) and not isinstance(value, bool) else "expected an integer"
        if kind == "bool":
            return None if isinstance(value, bool) else "expected true or false"
        if kind.endswith("[]"):
            if not isinstance(value, list):
                return "expected a list of names"
            for v in value:
                why = reference(kind[:-2], v)
                if why:
                    return why
            return None
        if not isinstance(value, str):
            return "expected a name"
        if kind == "Sprite":
            return None if value in sprites else f"no sprite named {value!r}"
        if kind == "SoundPlayer":
            return None if value in sounds else f"no sound named {value!r}"
        if value not in elements:
            return f"no element named {value!r}"
        if kind != "Element" and elements[value] != kind:
            return f"{value!r} is a {elements[value]}, not a {kind}"
        return None

    entries = doc.get("controllers", {})
    for cls, entry in entries.items():
        if cls not in in_scene:
            problems.append(f"controller {cls!r}: the game has no such controller in this scene")
    for cls in in_scene:
        declared = controllers[cls]["fields"]
        entry = entries.get(cls, {})
        for field, value in entry.items():
            if field not in declared:
                problems.append(f"controller {cls!r}, field {field!r}: {cls} declares no such field")
                continue
            why = reference(declared[field]["type"], value)
            if why:
                problems.append(f"controller {cls!r}, field {field!r}: {why}")
        for field, decl in declared.items():
            if field in entry or decl["optional"]:
                continue
            kind = decl["type"]
            if kind == "text":
                problems.append(f"controller {cls!r}, field {field!r}: the text is missing")
            elif kind.endswith("[]"):
                problems.append(f"controller {cls!r}, field {field!r}: the list is missing")
            else:
                why = reference(kind, field)
                if why:
                    problems.append(f"controller {cls!r}, field {field!r}: {why}")

    for e in doc.get("elements", []):
        for i, call in enumerate(e.get("onClick", []), start=1):
            where = f"element {e.get('name')!r}, onClick {i}"
            name = call.get("call", "")
            cls, _, op = name.partition(".")
            if cls not in controllers or op not in controllers[cls]["operations"]:
                problems.append(f"{where}: unknown operation {name!r}")
                continue
            if cls not in in_scene:
                problems.append(f"{where}: no controller {cls!r} in this scene")
            if "whileShown" in call and call["whileShown"] not in elements:
                problems.append(f"{where}: no element named {call['whileShown']!r}")
            arg = controllers[cls]["operations"][op]
            if arg == "none":
                if "arg" in call:
                    problems.append(f"{where}: {name} takes no argument")
                continue
            if "arg" not in call:
                problems.append(f"{where}: {name} needs a {arg} argument")
                continue
            kind = {"element": "Element"}.get(arg, arg)
            why = reference(kind, call["arg"])
            if why:
                problems.append(f"{where}: {name} takes a {arg} argument ({why})")
    return problems


def check(describe_path, files):
    with open(describe_path, encoding="utf-8") as f:
        described = json.load(f)
    if files:
        docs = []
        for path in files:
            with open(path, encoding="utf-8") as f:
                docs.append((path, os.path.splitext(os.path.basename(path))[0], json.load(f)))
    else:
        docs = [(f"scenes/{name}.json", name, scene.document())
                for name, scene in (("intro", intro_scene()), ("game", game_scene()))]
    failed = False
    for path, name, doc in docs:
        for problem in check_scene(name, doc, described):
            print(f"{path}: {problem}", file=sys.stderr)
            failed = True
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description="Writes or checks the scene descriptions.")
    parser.add_argument("--check", metavar="DESCRIBE_JSON",
                        help="check against the output of vornel-xo --describe; write nothing")
    parser.add_argument("files", nargs="*", help="scene files to check instead of this script's output")
    args = parser.parse_args()
    if args.check:
        sys.exit(check(args.check, args.files))
    if args.files:
        parser.error("scene files are only read with --check")
    os.makedirs(OUT, exist_ok=True)
    intro_scene().write(os.path.join(OUT, "intro.json"))
    game_scene().write(os.path.join(OUT, "game.json"))


if __name__ == "__main__":
    main()
