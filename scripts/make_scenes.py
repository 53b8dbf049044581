#!/usr/bin/env python3
"""Writes the two scene descriptions, assets/scenes/intro.json and assets/scenes/game.json.

The descriptions are data the game loads; this script is how we lay them out without typing
hundreds of rectangles by hand. Run it after changing the layout and commit both outputs:

    python3 scripts/make_scenes.py

Coordinates are in the 1080x1920 reference canvas, absolute (not relative to the parent).
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "scripts", "scene_data")
OUT = os.path.join(ROOT, "assets", "scenes")

W, H = 1080, 1920

INK = [45, 52, 64, 255]
WHITE = [255, 255, 255, 255]


class Scene:
    def __init__(self):
        self.sprites = []
        self.sounds = []
        self.elements = []
        self.controllers = {}
        self._names = set()

    def sprite(self, *names):
        for n in names:
            if n not in self.sprites:
                self.sprites.append(n)

    def add(self, kind, name, parent, rect, **extra):
        assert name not in self._names, name
        self._names.add(name)
        e = {"name": name, "kind": kind}
        if parent:
            e["parent"] = parent
        e["rect"] = [round(v, 1) for v in rect]
        for k, v in extra.items():
            if v is not None:
                e[k] = v
        if "sprite" in e:
            self.sprite(e["sprite"])
        self.elements.append(e)
        return name

    def panel(self, name, parent, rect, shown=True, sprite=None, color=None, logo=None):
        return self.add("Panel", name, parent, rect, shown=shown, sprite=sprite, color=color, logo=logo)

    def label(self, name, parent, rect, text, size=56, color=None, align=None, bold=None, shown=True):
        return self.add("Label", name, parent, rect, text=text, fontSize=size, color=color or INK,
                        align=align, bold=bold, shown=shown)

    def picture(self, name, parent, rect, sprite=None, color=None, shown=True):
        return self.add("Picture", name, parent, rect, sprite=sprite, color=color, shown=shown)

    def button(self, name, parent, rect, calls, sprite="button", label=None, text="", size=56,
               color=None, shown=True, click=True):
        on_click = ([{"call": "SoundClickScript.SoundClick"}] if click else []) + calls
        self.add("Button", name, parent, rect, sprite=sprite, color=color, onClick=on_click, shown=shown)
        if label:
            x, y, w, h = rect
            self.label(label, name, (x + 20, y, w - 40, h), text, size=size)
        return name

    def sound(self, name, clip, loop=False, volume=1.0, play_on_awake=False):
        self.sounds.append({"name": name, "clip": clip, "loop": loop, "volume": volume,
                            "playOnAwake": play_on_awake})

    def write(self, path):
        doc = {"sprites": self.sprites, "sounds": self.sounds, "elements": self.elements,
               "controllers": self.controllers}
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
            f.write("\n")


def load(name):
    with open(os.path.join(DATA, name), encoding="utf-8") as f:
        return json.load(f)


def intro_scene():
    s = Scene()
    s.panel("IntroPanel", None, (0, 0, W, H), sprite="introBackground")
    s.picture("introLogo", "IntroPanel", (190, 560, 700, 420), sprite="logo")
    s.label("introTitle", "IntroPanel", (90, 1010, 900, 110), "VORNEL XO", size=96, bold=True)
    s.panel("LoadingScreen", "IntroPanel", (0, 1300, W, 400), shown=False)
    s.add("Slider", "slider", "LoadingScreen", (140, 1420, 800, 44), value=0.0)
    s.label("progressTxt", "LoadingScreen", (140, 1490, 800, 90), "0%", size=60)
    s.sound("introSound", "intro")
    s.controllers["IntroGameScript"] = {}
    return s


def game_scene():
    s = Scene()
    texts = load("language_texts.json")
    s.panel("MainGameMenu", None, (0, 0, W, H))
    s.panel("LogoPanel", "MainGameMenu", (140, 120, 800, 420), logo=True)
    s.picture("logoImg", "LogoPanel", (190, 140, 700, 380), sprite="logo")
    s.label("app_name_txt", "LogoPanel", (90, 520, 900, 100), texts["app_name"], size=72, bold=True)

    s.panel("MenuPanel", "MainGameMenu", (0, 640, W, 1280))
    rows = [("bu_new_game", "ShowTypePlayerPanel"), ("bu_scores", "ShowScorePanel"),
            ("bu_settings", "ShowSettingPanel"), ("bu_share_game", "ShareApp"),
            ("bu_more_games", "MoreGames"), ("bu_privacy", "PrivacyPolicy"),
            ("bu_exit", "ShowExitGamePanel")]
    for i, (name, _op) in enumerate(rows):
        s.button(name, "MenuPanel", (240, 700 + i * 150, 600, 120), [], label=name + "_txt",
                 text=texts[name], click=False)

    # Screens whose Labels the text table writes; their layout is filled in with the screens.
    holders = {
        "TypePlayerPanel": ["bu_com_x3_txt", "bu_com_x4_txt", "bu_player_x3_txt", "bu_player_x4_txt",
                            "bu_back_txt", "tv_easy_txt", "tv_medium_txt", "tv_hard_txt"],
        "PlayerInputFieldsPanel": ["tv_player1_txt", "tv_player2_txt", "if_enter_name_txt",
                                   "if_enter_name_txt_2", "bu_back_main_menu_txt"],
        "ScorePanel": ["tv_wins_txt", "tv_loses_txt", "bu_back_score_txt"],
        "SettingPanel": ["tv_sound_txt", "tv_theme_txt", "tv_reset_game_txt", "bu_back_setting_txt",
                         "tv_confirm_reset_msg_txt"],
        "ThemePanel": ["tv_theme_title_txt", "tv_default_theme_txt", "tv_dark_theme_txt",
                       "tv_purple_theme_txt", "tv_apply_txt", "tv_check_connection_msg_txt",
                       "tv_watch_ad_msg_txt", "tv_theme_unlocked_msg_txt", "tv_title_reward",
                       "tv_bu_watch", "tv_bu_nowatch", "bu_back_menu_txt"],
    }
    for panel, labels in holders.items():
        s.panel(panel, "MainGameMenu", (0, 640, W, 1280), shown=False)
        for i, name in enumerate(labels):
            field = name[:-4] if name.endswith("_txt") else name
            field = {"bu_back_main_menu": "bu_back", "bu_back_menu": "bu_back",
                     "bu_back_setting": "bu_back", "bu_back_score": "bu_back",
                     "if_enter_name_txt_2": "if_enter_name", "bu_back_txt_2": "bu_back",
                     "tv_theme_title": "tv_theme"}.get(field, field)
            field = field[:-6] if field.endswith("_txt_2") else field
            s.label(name, panel, (140, 700 + i * 90, 800, 80), texts[field], size=48)

    s.panel("MainGamePanel", None, (0, 0, W, H), shown=False)
    s.label("bu_back_game_txt", "MainGamePanel", (40, 60, 300, 90), texts["bu_back"], size=48)
    s.panel("WinnerPanel", None, (0, 0, W, H), shown=False)
    s.label("tv_equal_msg_txt", "WinnerPanel", (140, 800, 800, 100), texts["tv_equal_msg"])
    s.panel("ExitPanel", None, (0, 0, W, H), shown=False)
    s.label("tv_confirm_exit_msg_txt", "ExitPanel", (140, 800, 800, 100), texts["tv_confirm_exit_msg"])
    s.label("bu_back_txt_2", "ExitPanel", (140, 950, 380, 100), texts["bu_back"])
    s.label("bu_exit_txt_2", "ExitPanel", (560, 950, 380, 100), texts["bu_exit"])
    s.panel("RateUsPanel", None, (0, 0, W, H), shown=False)
    for i, name in enumerate(["tv_title_rateus", "tv_desc_rateus", "tv_bu_rateus", "tv_bu_norate"]):
        s.label(name, "RateUsPanel", (140, 700 + i * 120, 800, 100), texts[name])

    s.controllers["LanguageManager"] = dict(texts)
    return s


def main():
    os.makedirs(OUT, exist_ok=True)
    intro_scene().write(os.path.join(OUT, "intro.json"))
    game_scene().write(os.path.join(OUT, "game.json"))


if __name__ == "__main__":
    main()
