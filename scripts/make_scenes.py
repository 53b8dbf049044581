#!/usr/bin/env python3
"""Writes the two scene descriptions, assets/scenes/intro.json and assets/scenes/game.json.

The descriptions are data the game loads; this script is how we lay them out without typing
hundreds of rectangles by hand. Run it after changing the layout and commit both outputs:

    python3 scripts/make_scenes.py

With --check DESCRIBE_JSON (the output of `vornel-xo --describe`) it writes nothing and checks the
descriptions against the built game instead: every Button's calls name a declared operation with
an argument of its type, every controller entry names only fields its controller declares, with
values of their types, every field the entry leaves out finds an element, sprite or sound of its
own name, and every sprite and clip is one the game has. Scene files given after the option are
checked instead of this script's own output.

    python3 scripts/make_scenes.py --check <(build/vornel-xo --describe) [assets/scenes/game.json]

Coordinates are in the 1080x1920 reference canvas, absolute (not relative to the parent).
Tables kept apart from the layout: scripts/scene_data/language_texts.json (the scene's own texts,
also the texts of every language other than English and French) and scripts/scene_data/buttons.json
(what each Button calls).
"""
import argparse
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "scripts", "scene_data")
OUT = os.path.join(ROOT, "assets", "scenes")

W, H = 1080, 1920
CX = W / 2

INK = [45, 52, 64, 255]
WHITE = [255, 255, 255, 255]
HINT = [150, 156, 168, 255]
DIM = [0, 0, 0, 150]

# A Label's fontSize is the largest size it is drawn at: the window fits every text to its box
# at draw time with the real font (shrinking, then wrapping between words), in every language.

THEMES = ("default", "dark", "purple")
# A name as long as the name fields take, to size the Labels that show names.
NAME_SAMPLE = "Abcdefghijklmnop"  # as long as the longest name a player can type
HEADER_H = 600
# The six roles of a theme list, by index.
THEME_ROLES = ("menuBackground", "gameBackground", "winnerFrame3", "winnerFrame4", "cell", "star")


def theme_list(theme):
    return [f"{role}_{theme}" for role in THEME_ROLES]


# What the drawing needs to know of a sprite beyond its name: the players' marks on the boards
# (content, not control faces), and the winner frames' empty and filled looks.
SPRITE_FLAGS = {
    "cross": {"mark": 1}, "nought": {"mark": 2},
    **{name: {"frame": "filled"} for name in ("winX3", "winO3", "winX4", "winO4")},
    **{f"{role}_{theme}": {"frame": "empty"} for theme in THEMES for role in ("winnerFrame3", "winnerFrame4")},
}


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
        assert parent is None or parent in self._names, (name, parent)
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

    def panel(self, name, parent, rect, shown=True, sprite=None, color=None, logo=None, grid=None):
        return self.add("Panel", name, parent, rect, shown=shown, sprite=sprite, color=color, logo=logo,
                        grid=grid)

    def label(self, name, parent, rect, text, size=56, color=None, align=None, bold=None, shown=True,
              **flags):
        return self.add("Label", name, parent, rect, text=text, fontSize=size,
                        color=color or INK, align=align, bold=bold, shown=shown, **flags)

    def picture(self, name, parent, rect, sprite=None, color=None, shown=True, **flags):
        return self.add("Picture", name, parent, rect, sprite=sprite, color=color, shown=shown, **flags)

    def button(self, name, parent, rect, calls, sprite="button", label=None, text="", size=56,
               color=None, shown=True, click=True):
        on_click = ([{"call": "SoundClickScript.SoundClick"}] if click else []) + calls
        self.add("Button", name, parent, rect, sprite=sprite, color=color, onClick=on_click, shown=shown)
        if label:
            # The caption keeps to the button's face, above its darker base and inside its edge.
            x, y, w, h = rect
            self.label(label, name, (x + 24, y + 0.08 * h, w - 48, 0.8 * h), text, size=size, color=WHITE,
                       bold=True)
        return name

    def sound(self, name, clip, loop=False, volume=1.0, play_on_awake=False):
        self.sounds.append({"name": name, "clip": clip, "loop": loop, "volume": volume,
                            "playOnAwake": play_on_awake})

    def document(self):
        sprites = [{"name": n, **SPRITE_FLAGS[n]} if n in SPRITE_FLAGS else n for n in self.sprites]
        return {"sprites": sprites, "sounds": self.sounds, "elements": self.elements,
                "controllers": self.controllers}

    def write(self, path):
        with open(path, "w", encoding="utf-8") as f:
            json.dump(self.document(), f, ensure_ascii=False, indent=1)
            f.write("\n")


def load(name):
    with open(os.path.join(DATA, name), encoding="utf-8") as f:
        return json.load(f)


def centred(w, y, h):
    return (CX - w / 2, y, w, h)


def column(top, count, h=130, gap=30, w=720):
    """Rects of a centred column of `count` buttons."""
    return [centred(w, top + i * (h + gap), h) for i in range(count)]


def grid(left, top, size, n, gap):
    """Rects of an n x n board's cells, row by row from the top left."""
    cell = (size - gap * (n - 1)) / n
    return [(left + c * (cell + gap), top + r * (cell + gap), cell, cell)
            for r in range(n) for c in range(n)]


# ----------------------------------------------------------------------------------------------
# Intro scene

def intro_scene():
    s = Scene()
    s.panel("IntroPanel", None, (0, 0, W, H), sprite="introBackground")
    s.picture("introLogo", "IntroPanel", (190, 560, 700, 420), sprite="logo")
    s.label("introTitle", "IntroPanel", (90, 1010, 900, 110), "VORNEL XO", size=96, bold=True)
    s.panel("LoadingScreen", "IntroPanel", (0, 1300, W, 400), shown=False)
    s.add("Slider", "slider", "LoadingScreen", (140, 1420, 800, 44), value=0.0)
    s.label("progressTxt", "LoadingScreen", (140, 1490, 800, 90), "0%", size=60)
    s.sound("introSound", "intro", play_on_awake=True)
    s.controllers["IntroGameScript"] = {}
    return s


# ----------------------------------------------------------------------------------------------
# Game scene

class GameScene(Scene):
    """The game scene's layout: screens inside MainGameMenu, the board screen and the popups."""

    def __init__(self):
        super().__init__()
        self.texts = load("language_texts.json")
        self.calls = load("buttons.json")["calls"]

    def on_click(self, name):
        calls = []
        for call in self.calls[name]:
            calls.append({"call": call[0], "arg": call[1]} if len(call) > 1 else {"call": call[0]})
        return calls

    def text_button(self, name, parent, rect, label, field, **kw):
        """A Button of the calls table with its caption Label, which the text table writes."""
        return self.button(name, parent, rect, self.on_click(name), label=label,
                           text=self.texts[field], **kw)

    def icon_button(self, name, parent, rect, glyph, sprite="buttonSmall", **kw):
        """A Button whose caption is a sign that needs no translation."""
        self.button(name, parent, rect, self.on_click(name), sprite=sprite, **kw)
        self.label(name + "_icon", name, rect, glyph, size=int(rect[3] * 0.6), color=WHITE, bold=True)
        return name

    def text(self, name, parent, rect, field, size=56, **kw):
        return self.label(name, parent, rect, self.texts[field], size=size, **kw)

    def back_button(self, name, parent, label):
        return self.text_button(name, parent, (30, 30, 240, 100), label, "bu_back",
                                sprite="buttonSmall", size=48)

    def popup_layer(self, name, parent, shown=False):
        """A full-screen dim Panel that holds a popup card."""
        return self.panel(name, parent, (0, 0, W, H), shown=shown, color=DIM)

    def card(self, name, parent, y, h, w=1000, shown=True, kind="Picture"):
        rect = centred(w, y, h)
        if kind == "Panel":
            self.panel(name, parent, rect, shown=shown, sprite="popup")
        else:
            self.picture(name, parent, rect, sprite="popup")
        return rect

    def two_buttons(self, parent, y, left, right):
        """A card's pair of buttons side by side: each (name, label, field)."""
        for (name, label, field), x in zip((left, right), (110, 560)):
            self.text_button(name, parent, (x, y, 410, 130), label, field, size=52)


def build_menu(s):
    t = s.texts
    s.picture("defaultImage_panel", None, (0, 0, W, H), sprite=theme_list("default")[0])
    s.panel("MainGameMenu", None, (0, 0, W, H))
    s.picture("MainMenuImage_panel", "MainGameMenu", (0, 0, W, H), sprite=theme_list("default")[0])
    s.panel("LogoPanel", "MainGameMenu", (90, 100, 900, 520), logo=True)
    s.picture("logoImg", "LogoPanel", (290, 130, 500, 340), sprite="logo", pulse=True)
    s.label("app_name_txt", "LogoPanel", (90, 490, 900, 110), t["app_name"], size=80, bold=True)

    # The main menu appears when the logo phase ends.
    s.panel("MenuPanel", "MainGameMenu", (0, 640, W, 1280), shown=False)
    rows = ["bu_new_game", "bu_scores", "bu_settings", "bu_share_game", "bu_more_games", "bu_privacy",
            "bu_exit"]
    for name, rect in zip(rows, column(680, len(rows), h=130, gap=36)):
        s.text_button(name, "MenuPanel", rect, name + "_txt", name)
        if name == "bu_share_game":
            # Off Android the link is copied instead of shared; this check mark beside the button
            # says so for a moment.
            x, y, w, h = rect
            s.picture("shareCopiedImg", "MenuPanel", (x + w + 14, y + (h - 100) / 2, 100, 100),
                      sprite="copied", shown=False)


def build_type_screen(s):
    s.panel("TypePlayerPanel", "MainGameMenu", (0, 0, W, H), shown=False)
    s.back_button("bu_back_type", "TypePlayerPanel", "bu_back_txt")
    modes = ["bu_com_x3", "bu_com_x4", "bu_player_x3", "bu_player_x4"]
    for name, rect in zip(modes, column(700, len(modes), h=140, gap=40)):
        s.text_button(name, "TypePlayerPanel", rect, name + "_txt", name)


def build_names_screen(s):
    s.panel("PlayerInputFieldsPanel", "MainGameMenu", (0, 0, W, H), shown=False)
    s.back_button("bu_back_names", "PlayerInputFieldsPanel", "bu_back_main_menu_txt")
    for i, side in enumerate((1, 2)):
        top = 720 + i * 290
        s.text(f"tv_player{side}_txt", "PlayerInputFieldsPanel", centred(720, top, 90), f"tv_player{side}",
               size=60, bold=True)
        field = centred(720, top + 100, 120)
        # The field's picture, greyed while the field cannot be edited.
        s.sprite("inputLocked")
        s.picture(f"player{side}InputBg", "PlayerInputFieldsPanel", field, sprite="input",
                  backdropOf=f"player{side}Input", lockedSprite="inputLocked")
        s.add("TextInput", f"player{side}Input", "PlayerInputFieldsPanel", field,
              text="", fontSize=56, maxLength=len(NAME_SAMPLE))
        # The hint sits inside its field, where the name goes; the window shows it while the field
        # is empty.
        hint = "if_enter_name_txt" + ("" if side == 1 else "_2")
        x, y, w, h = field
        s.text(hint, "PlayerInputFieldsPanel", (x + 30, y, w - 150, h), "if_enter_name", size=48,
               color=HINT, align="left", onlyWhileEmpty=f"player{side}Input")
    # The level switch shows only against the computer, where the mode buttons lead: the name screen.
    rect = centred(520, 1340, 130)
    s.button("BuLevel", "PlayerInputFieldsPanel", rect, s.on_click("BuLevel"), sprite="buttonSmall", shown=False)
    s.label("LevelTxt", "BuLevel", (rect[0] + 20, rect[1], rect[2] - 40, rect[3]), s.texts["tv_easy"],
            size=56, color=WHITE, bold=True)
    s.icon_button("bu_start", "PlayerInputFieldsPanel", centred(300, 1590, 160), "\u25b6", sprite="button")

    # The missing-name warning closes itself. It outlines the fields where it is seen; the window
    # draws an outline only over a field that is empty. It blocks nothing: the player may fill in
    # the name at once.
    s.panel("WarningPanel", "PlayerInputFieldsPanel", (0, 0, W, H), shown=False, color=[0, 0, 0, 0])
    for side in (1, 2):
        s.picture(f"player{side}InputAlert", "WarningPanel", centred(720, 820 + (side - 1) * 290, 120),
                  sprite="inputAlert", onlyWhileEmpty=f"player{side}Input")


def build_score_screen(s):
    s.panel("ScorePanel", "MainGameMenu", (0, 0, W, H), shown=False)
    s.back_button("bu_back_score", "ScorePanel", "bu_back_score_txt")
    # "Scores" reads the same in both languages, so the title is the scene's own text.
    s.label("scoresTitle", "ScorePanel", centred(800, 330, 130), s.texts["bu_scores"], size=84, bold=True)
    s.card("scoreCard", "ScorePanel", 500, 820, w=980)
    # A table: the level names down the left, wins and losses in two columns.
    cols = {"name": (110, 330), "wins": (460, 260), "loses": (740, 260)}
    top = 580
    s.text("tv_wins_txt", "ScorePanel", (cols["wins"][0], top, cols["wins"][1], 100), "tv_wins", bold=True)
    s.text("tv_loses_txt", "ScorePanel", (cols["loses"][0], top, cols["loses"][1], 100), "tv_loses", bold=True)
    for i, level in enumerate(("easy", "medium", "hard")):
        y = top + 160 + i * 170
        s.text(f"tv_{level}_txt", "ScorePanel", (cols["name"][0], y, cols["name"][1], 110), f"tv_{level}",
               size=60, align="left", bold=True)
        for kind in ("wins", "loses"):
            x, w = cols[kind]
            s.label(f"{level}{kind.capitalize()}Txt", "ScorePanel", (x, y, w, 110), "0", size=72)


def build_settings_screen(s):
    s.panel("SettingPanel", "MainGameMenu", (0, 0, W, H), shown=False)
    s.back_button("bu_back_setting", "SettingPanel", "bu_back_setting_txt")
    # The sound row: its caption, the state text and the switch with its icon.
    s.text("tv_sound_txt", "SettingPanel", (180, 720, 340, 130), "tv_sound", size=60, align="left", bold=True)
    s.label("SoundTxt", "SettingPanel", (520, 720, 180, 130), "On", size=60)
    s.button("bu_sound", "SettingPanel", (740, 710, 160, 150), s.on_click("bu_sound"), sprite="buttonSmall")
    s.picture("SoundImg", "bu_sound", (765, 735, 110, 100), sprite="soundOn")
    for name, label, field, rect in (("bu_themes", "tv_theme_txt", "tv_theme", centred(720, 930, 140)),
                                     ("bu_reset_game", "tv_reset_game_txt", "tv_reset_game",
                                      centred(720, 1110, 140))):
        s.text_button(name, "SettingPanel", rect, label, field)

    s.popup_layer("ResetPanel", "SettingPanel")
    s.card("resetCard", "ResetPanel", 720, 480)
    s.text("tv_confirm_reset_msg_txt", "ResetPanel", centred(920, 770, 200), "tv_confirm_reset_msg", size=56)
    s.icon_button("bu_reset_no", "ResetPanel", (110, 1030, 410, 130), "\u2715", sprite="button")
    s.icon_button("bu_reset_yes", "ResetPanel", (560, 1030, 410, 130), "\u2713", sprite="button")


def build_theme_screen(s):
    s.panel("ThemePanel", "MainGameMenu", (0, 0, W, H), shown=False)
    s.back_button("bu_back_theme", "ThemePanel", "bu_back_menu_txt")
    s.text("tv_theme_title_txt", "ThemePanel", centred(800, 200, 130), "tv_theme", size=84, bold=True)
    swatches = {"default": "themeDefault", "dark": "themeDark", "purple": "themePurple"}
    for i, theme in enumerate(THEMES):
        y = 420 + i * 430
        name = f"bu_theme_{theme}"
        # A card with the theme's preview and its name.
        s.button(name, "ThemePanel", centred(760, y, 380), s.on_click(name), sprite="card")
        s.picture(f"{theme}Swatch", name, centred(300, y + 30, 240), sprite=swatches[theme])
        s.text(f"tv_{theme}_theme_txt", name, centred(700, y + 280, 80), f"tv_{theme}_theme", size=56,
               bold=True)

    # The theme popups live inside the theme screen, so leaving it hides them whatever their flags.
    s.popup_layer("themePopup", "ThemePanel")
    s.card("themeCard", "themePopup", 760, 420)
    s.text("tv_apply_txt", "themePopup", centred(920, 810, 150), "tv_apply", size=72, bold=True)
    s.icon_button("bu_cancel_apply", "themePopup", (110, 1010, 410, 130), "\u2715", sprite="button")
    s.icon_button("bu_apply", "themePopup", (560, 1010, 410, 130), "\u2713", sprite="button")

    s.popup_layer("unlockThemePopup", "ThemePanel")
    s.card("unlockCard", "unlockThemePopup", 560, 820)
    s.text("tv_title_reward", "unlockThemePopup", centred(920, 600, 120), "tv_title_reward", size=72, bold=True)
    s.text("tv_watch_ad_msg_txt", "unlockThemePopup", centred(920, 740, 110), "tv_watch_ad_msg", size=52)
    s.picture("VideoLoadedImg", "unlockThemePopup", centred(200, 880, 200), sprite="videoLoaded", shown=False)
    s.picture("VideoIcLoadingImg", "unlockThemePopup", centred(200, 880, 200), sprite="videoLoading",
              shown=False)
    # Shown with the loading mark: a video that does not come is most often a lost connection.
    s.text("tv_check_connection_msg_txt", "VideoIcLoadingImg", centred(920, 1090, 70),
           "tv_check_connection_msg", size=40)
    s.two_buttons("unlockThemePopup", 1200, ("bu_nowatch", "tv_bu_nowatch", "tv_bu_nowatch"),
                  ("bu_watch", "tv_bu_watch", "tv_bu_watch"))

    s.popup_layer("themeWarningPopup", "ThemePanel")
    s.card("themeWarningCard", "themeWarningPopup", 700, 520)
    warning = s.texts["tv_theme_warning_msg2"] + "0"
    s.label("warningThemeText", "themeWarningPopup", centred(960, 740, 260), warning, size=48)
    s.icon_button("bu_close_theme_warning", "themeWarningPopup", centred(410, 1050, 130), "\u2715",
                  sprite="button")

    s.popup_layer("rewardedSuccessPopup", "ThemePanel")
    s.card("rewardCard", "rewardedSuccessPopup", 760, 420)
    s.text("tv_theme_unlocked_msg_txt", "rewardedSuccessPopup", centred(920, 810, 150),
           "tv_theme_unlocked_msg", size=72, bold=True)
    s.icon_button("bu_close_reward", "rewardedSuccessPopup", centred(410, 1010, 130), "\u2713",
                  sprite="button")


def build_board_screen(s):
    s.panel("MainGamePanel", None, (0, 0, W, H), shown=False)
    s.picture("MainGameImage_panel", "MainGamePanel", (0, 0, W, H), sprite=theme_list("default")[1])
    s.panel("HeaderPanel", "MainGamePanel", (0, 0, W, HEADER_H), sprite="header")
    s.back_button("bu_back_game", "HeaderPanel", "bu_back_game_txt")
    # Each side: its mark picture with its three match stars, and its name under them across the
    # whole half, so that the longest name fits one line.
    for side, left, mark in ((1, 20, "playerX"), (2, 560, "playerO")):
        s.picture(f"Player{side}Img", "HeaderPanel", (left + 20, 150, 120, 120), sprite=mark, color=WHITE)
        for i in range(3):
            s.picture(f"StarsScore{side}_{i}", "HeaderPanel", (left + 170 + i * 105, 165, 90, 90),
                      sprite=theme_list("default")[5])
        s.label(f"Player{side}NameTxt", "HeaderPanel", (left, 290, 500, 110), "", size=60, bold=True)
    # The level shows on the board only against the computer.
    s.panel("LevelGameTxtObj", "MainGamePanel", centred(440, 480, 90), shown=False)
    s.label("LevelGameTxt", "LevelGameTxtObj", centred(440, 480, 90), s.texts["tv_easy"], size=56, bold=True)

    for board, n, line, name, size, gap in (("GridPanelX3", 3, 3, "cellX3", 960, 24),
                                            ("GridPanelX4", 5, 4, "cellX4", 1000, 14)):
        # Centred in the space below the header.
        left, top = (W - size) / 2, HEADER_H + (H - HEADER_H - size) / 2
        s.panel(board, "MainGamePanel", (left, top, size, size), shown=False, grid={"size": n, "line": line})
        for number, rect in enumerate(grid(left, top, size, n, gap), start=1):
            s.button(f"{name}_{number}", board, rect,
                     [{"call": f"{'GameManager' if n == 3 else 'GameManagerX4'}.BuSelected", "arg": number}],
                     sprite=theme_list("default")[4])


def build_popups(s):
    # Result popups: both boards share them; the winner's mark frames of the two boards overlap.
    # They sit over the header, so the board with its winning line stays in view below them.
    s.popup_layer("WinnerPanel", None)
    s.card("winnerPopup", "WinnerPanel", 40, 680, kind="Panel", shown=False)
    for board, role in (("3", 2), ("4", 3)):
        s.picture(f"caseWinnerImg{board}", "winnerPopup", centred(240, 80, 240), sprite=theme_list("default")[role])
    # The boards write the sentence; the window fits it, the longest name included.
    rect = centred(920, 340, 170)
    s.label("winnerTxt", "winnerPopup", rect, "", size=64, bold=True)
    s.icon_button("bu_next_winner", "winnerPopup", centred(300, 535, 140), "\u25b6", sprite="button")

    s.card("equalPopup", "WinnerPanel", 40, 680, kind="Panel", shown=False)
    for mark, x in (("cross", CX - 230), ("nought", CX + 10)):
        s.picture(f"equal_{mark}", "equalPopup", (x, 90, 220, 220), sprite=mark)
    # The boards write the same text into equalTxt, so it lies exactly over the fixed caption.
    message = centred(920, 350, 140)
    s.text("tv_equal_msg_txt", "equalPopup", message, "tv_equal_msg", size=80, bold=True)
    s.label("equalTxt", "equalPopup", message, "", size=80, bold=True)
    s.icon_button("bu_next_equal", "equalPopup", centred(300, 535, 140), "\u25b6", sprite="button")

    s.popup_layer("ExitPanel", None)
    s.card("exitPopup", "ExitPanel", 720, 480, kind="Panel", shown=False)
    s.text("tv_confirm_exit_msg_txt", "exitPopup", centred(920, 770, 200), "tv_confirm_exit_msg", size=64)
    s.two_buttons("exitPopup", 1030, ("bu_exit_no", "bu_back_txt_2", "bu_back"),
                  ("bu_exit_yes", "bu_exit_txt_2", "bu_exit"))

    s.popup_layer("RateUsPanel", None)
    s.card("rateUsCard", "RateUsPanel", 600, 720)
    s.text("tv_title_rateus", "RateUsPanel", centred(920, 650, 130), "tv_title_rateus", size=80, bold=True)
    s.picture("rateUsStars", "RateUsPanel", centred(300, 800, 120), sprite="starWon")
    s.text("tv_desc_rateus", "RateUsPanel", centred(920, 950, 110), "tv_desc_rateus", size=52)
    s.two_buttons("RateUsPanel", 1130, ("bu_norate", "tv_bu_norate", "tv_bu_norate"),
                  ("bu_rateus", "tv_bu_rateus", "tv_bu_rateus"))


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
    s = GameScene()
    for build in (build_menu, build_type_screen, build_names_screen, build_score_screen,
                  build_settings_screen, build_theme_screen, build_board_screen, build_popups,
                  bind_controllers):
        build(s)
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
