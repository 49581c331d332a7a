#!/usr/bin/env python3
"""Screenshots of the screens, in English and French, through olvy-finder's automation socket.

usage: capture.py BUILD_DIR OUTPUT_DIR [LANGUAGE...]   (default: en fr, the committed ones;
the not-stocked, details and pyramid screens are committed in Dutch too: run with nl and keep
not-stocked-nl.png, details-*-nl.png and pyramid-nl.png; the long story and the idle warning in
German too: keep details-long-story-de.png, pyramid-long-story-de.png and idle-warning-de.png;
the screens of computed similar fragrances, *-computed-en.png, are committed in English only)
Each language runs in a fresh home folder (fresh user defaults and working catalogue).
OLVY_CAPTURE_SCALE=2 takes them at 2 pixels per point (2048 x 1536).
"""
import json
import os
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time


class Finder:
    def __init__(self, binary, home, stderr=subprocess.DEVNULL, bundle=None):
        """`stderr`: where the program's log goes (an open file), by default nowhere; `bundle`: a
        bundle folder of its own instead of the built one."""
        self.name = "olvy-capture-%d" % os.getpid()
        env = dict(os.environ, OLVY_HOME=home, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
        if bundle:
            env["OLVY_BUNDLE_DIR"] = bundle
        self.process = subprocess.Popen([binary, "--automation", self.name], env=env,
                                        stdout=subprocess.DEVNULL, stderr=stderr)
        for _ in range(200):
            try:
                self.sock = socket.socket(socket.AF_UNIX)
                self.sock.connect(self.socket_path())
                break
            except OSError:
                time.sleep(0.05)
        else:
            raise RuntimeError("olvy-finder did not open its automation socket")
        self.reader = self.sock.makefile("r")

    def socket_path(self):
        runtime = os.environ.get("XDG_RUNTIME_DIR")
        candidates = [os.path.join(d, self.name) for d in (runtime, tempfile.gettempdir(), "/tmp") if d]
        for path in candidates:
            if os.path.exists(path):
                return path
        return candidates[-1]

    def send(self, command):
        self.sock.sendall((command + "\n").encode())
        reply = json.loads(self.reader.readline())
        if not reply.get("ok"):
            raise RuntimeError("%s: %s" % (command, reply))
        return reply

    def settle(self):
        self.send("idle")

    def views(self):
        found = []

        def walk(node):
            found.append(node)
            for child in node.get("children", []):
                walk(child)
        walk(self.send("tree")["tree"])
        return found

    def tap_view(self, predicate):
        for view in self.views():
            x, y, w, h = view["frame"]
            on_screen = 0 <= x + w / 2 <= 1024 and 0 <= y + h / 2 <= 768
            if not view.get("hidden") and on_screen and predicate(view):
                self.send("tap %f %f" % (x + w / 2, y + h / 2))
                self.settle()
                return
        raise RuntimeError("no such view on screen")

    def quit(self):
        try:
            self.send("quit")
        except Exception:
            pass
        self.process.wait(timeout=10)


# A scent of every language's "ro" matches that many sample fragrances list.
scents = {"en": "Rose", "fr": "Rose", "de": "Rose", "nl": "Roos"}
vanilla = {"en": "vanilla", "fr": "vanille", "de": "vanille", "nl": "vanille"}


def wait_for_pictures(home, build, seconds=120):
    """Waits until the background download has brought every picture of a stocked fragrance
    that the bundle lacks (the image store fetches only those)."""
    catalogue = sqlite3.connect(os.path.join(build, "bundle", "perfume_database.sqlite"))
    named = {name for row in catalogue.execute("select large_image, medium_image from fragrance where stocked = 1")
             for name in row if name}
    catalogue.close()
    wanted = named & set(os.listdir(os.path.join(build, "content-server", "images")))
    caches = os.path.join(home, "Caches")
    deadline = time.time() + seconds
    while time.time() < deadline:
        if os.path.isdir(caches) and wanted <= set(os.listdir(caches)):
            return
        time.sleep(0.2)
    raise RuntimeError("the pictures did not arrive from the content server")


def open_by_name(app, name):
    """From the home screen, a fragrance chosen by name: its details, or the not-stocked screen."""
    app.tap_view(lambda v: v.get("image") == "home_match")
    app.send("type " + name)
    app.settle()
    app.tap_view(lambda v: v.get("class", "").endswith("Label") and v.get("text") == name)


def capture_details(app, shot):
    """A notes fragrance (bottle, the grid scrolled into view, the pyramid on its middle band,
    its pyramid screen) and an accords fragrance (bottle and accords)."""
    open_by_name(app, "Blue Hour Regatta")
    shot("details-notes")
    app.send("scroll-to-end")
    app.settle()
    shot("details-grid")
    app.send("drag 512 200 512 700 300")
    app.settle()
    app.tap_view(lambda v: v.get("name") == "pyramidHolderView")
    picture = next(v for v in app.views() if v.get("name") == "fragranceImageView")
    x, y, w, h = picture["frame"]
    app.send("tap %f %f" % (x + w / 2, y + h / 2))
    app.settle()
    shot("details-notes-pyramid")
    app.tap_view(lambda v: v.get("name") == "fragranceNameLabel")
    shot("pyramid")
    app.tap_view(lambda v: v.get("image") == "button_home")
    open_by_name(app, "Open Water")
    shot("details-accords")
    app.tap_view(lambda v: v.get("name") == "pyramidHolderView")
    shot("details-accords-pyramid")
    app.tap_view(lambda v: v.get("image") == "button_home")


def capture_share(app, shot):
    """The till's product codes (two products, then none: the alert) and the share popover, mail
    composer and print dialogue of a details screen."""
    app.send("open-url olvy:open?code=8710041003")
    app.settle()
    shot("open-code-list")
    app.send("open-url olvy:open?code=8710041001110")
    app.settle()
    app.tap_view(lambda v: v.get("name") == "shareButton")
    shot("share-popover")
    app.tap_view(lambda v: v.get("name") == "emailButton")
    app.send("type anna.b@example.com")
    app.settle()
    shot("share-composer")
    app.tap_view(lambda v: v.get("name") == "mailCancel")
    app.tap_view(lambda v: v.get("name") == "shareButton")
    app.tap_view(lambda v: v.get("name") == "printButton")
    shot("share-print")
    app.tap_view(lambda v: v.get("name") == "printCancel")
    app.send("open-url olvy:open?code=0000000000000")
    app.settle()
    shot("open-code-alert")


def shooter(app, out, language):
    scale = os.environ.get("OLVY_CAPTURE_SCALE", "1")
    return lambda name: app.send("screenshot-at %s %s" % (scale, os.path.join(out, "%s-%s.png" % (name, language))))


def choose_language(app, language):
    app.settle()
    tags = {"en": 101, "fr": 102, "de": 103, "nl": 104}
    app.tap_view(lambda v: v.get("tag") == tags[language] and v.get("class", "").endswith("Button"))


def capture_long_story(build, out, language):
    """The details and pyramid screens of a fragrance whose story has 2,000 characters, the most
    a story may have, in the language's own column (German reads the English one)."""
    sentences = {"story": "A bright salt breeze over warm stone, with bergamot, sea fennel and driftwood.",
                 "fr_story": "Une brise salée sur la pierre chaude, avec bergamote, fenouil marin et bois flotté.",
                 "nl_story": "Een zilte bries over warme steen, met bergamot, zeevenkel en drijfhout."}
    with tempfile.TemporaryDirectory() as home:
        Finder(os.path.join(build, "bin", "olvy-finder"), home).quit()
        catalogue = sqlite3.connect(os.path.join(home, "Documents", "perfume_database.sqlite"))
        for column, sentence in sentences.items():
            story = (sentence + " ") * (2000 // len(sentence) + 1)
            catalogue.execute("update story set %s = ? where id = (select story_id from fragrance where name = 'Blue Hour Regatta')"
                              % column, (story[:2000],))
        catalogue.commit()
        catalogue.close()
        app = Finder(os.path.join(build, "bin", "olvy-finder"), home)
        try:
            shot = shooter(app, out, language)
            choose_language(app, language)
            app.send("open-url olvy:open?code=8710041001110")
            app.settle()
            shot("details-long-story")
            app.tap_view(lambda v: v.get("name") == "fragranceNameLabel")
            shot("pyramid-long-story")
        finally:
            app.quit()


def capture_computed(build, out, language):
    """The similar fragrances the catalogue tools compute, where the editorial rows are missing:
    the sample catalogue without them for a stocked fragrance (its details grid and its pyramid
    screen's four cards) and an unstocked one (its not-stocked screen)."""
    with tempfile.TemporaryDirectory() as home:
        Finder(os.path.join(build, "bin", "olvy-finder"), home).quit()
        catalogue = sqlite3.connect(os.path.join(home, "Documents", "perfume_database.sqlite"))
        catalogue.execute("delete from recommendation where parent_fragrance_id in "
                          "(select id from fragrance where name in ('Tidewater Glass', 'Grapefruit Riviera'))")
        catalogue.commit()
        catalogue.close()
        app = Finder(os.path.join(build, "bin", "olvy-finder"), home)
        try:
            wait_for_pictures(home, build)
            shot = shooter(app, out, language)
            choose_language(app, language)
            app.tap_view(lambda v: v.get("text", "").upper() in ("GET STARTED", "COMMENCER", "LOS GEHT’S", "BEGINNEN"))
            open_by_name(app, "Tidewater Glass")
            app.send("scroll-to-end")
            app.settle()
            shot("details-computed")
            app.send("drag 512 200 512 700 300")
            app.settle()
            app.tap_view(lambda v: v.get("name") == "fragranceNameLabel")
            app.send("scroll-to-end")
            app.settle()
            shot("pyramid-computed")
            app.tap_view(lambda v: v.get("image") == "button_home")
            open_by_name(app, "Grapefruit Riviera")
            shot("not-stocked-computed")
        finally:
            app.quit()


def capture_idle_warning(build, out, language):
    """The warning before the kiosk starts again, over a half-typed search: a bundle of links to
    the built one with a configuration that resets after 20 seconds."""
    with tempfile.TemporaryDirectory() as home:
        bundle = os.path.join(home, "bundle")
        os.mkdir(bundle)
        built = os.path.join(build, "bundle")
        for entry in os.listdir(built):
            if entry != "perfume-config.plist":
                os.symlink(os.path.join(built, entry), os.path.join(bundle, entry))
        with open(os.path.join(built, "perfume-config.plist")) as config:
            text = config.read().replace("<key>idle_reset_seconds</key>\n\t<integer>90</integer>",
                                         "<key>idle_reset_seconds</key>\n\t<integer>20</integer>")
        with open(os.path.join(bundle, "perfume-config.plist"), "w") as config:
            config.write(text)
        app = Finder(os.path.join(build, "bin", "olvy-finder"), home, bundle=bundle)
        try:
            shot = shooter(app, out, language)
            choose_language(app, language)
            app.send("open-url olvy:open?code=8710041001110")
            app.settle()
            deadline = time.time() + 30
            while not any(v.get("name") == "idleWarning" for v in app.views()):
                if time.time() > deadline:
                    raise RuntimeError("no idle warning")
                time.sleep(0.2)
            shot("idle-warning")
        finally:
            app.quit()


def capture(build, out, language):
    with tempfile.TemporaryDirectory() as home:
        app = Finder(os.path.join(build, "bin", "olvy-finder"), home)
        try:
            wait_for_pictures(home, build)
            shot = shooter(app, out, language)
            choose_language(app, language)
            shot("intro")
            app.tap_view(lambda v: v.get("text", "").upper() in ("GET STARTED", "COMMENCER", "LOS GEHT’S", "BEGINNEN"))
            shot("home")
            for name, image in (("search-scent", "home_scent"), ("search-brand", "home_brand"), ("search-match", "home_match")):
                app.tap_view(lambda v: v.get("image") == image)
                app.send("type ro")
                app.settle()
                shot(name)
                if name == "search-scent":
                    # A scent by name, so that every language shows the list of the same note.
                    app.tap_view(lambda v: v.get("class", "").endswith("Label") and v.get("text") == scents[language])
                    shot("results")
                    app.tap_view(lambda v: v.get("image") == "button_home")
                else:
                    app.tap_view(lambda v: v.get("image") == "button_home")
            # A typing slip that finds nothing: the closest scent names are offered.
            app.tap_view(lambda v: v.get("image") == "home_scent")
            app.send("type vanile")
            app.settle()
            shot("search-suggestion")
            # The same scent searched in the language's own word.
            app.tap_view(lambda v: v.get("image") == "button_home")
            app.tap_view(lambda v: v.get("image") == "home_scent")
            app.send("type " + vanilla[language])
            app.settle()
            shot("search-vanilla")
            app.tap_view(lambda v: v.get("image") == "button_home")
            # An unstocked fragrance of the sample leads to four alternatives.
            open_by_name(app, "Grapefruit Riviera")
            shot("not-stocked")
            app.tap_view(lambda v: v.get("image") == "button_home")
            app.tap_view(lambda v: v.get("image") == "home_style")
            shot("style")
            app.tap_view(lambda v: v.get("class", "").endswith("OlvyStyleCell"))
            shot("style-fragrances")
            app.tap_view(lambda v: v.get("image") == "button_home")
            capture_details(app, shot)
            app.tap_view(lambda v: v.get("image") == "home_explore")
            shot("wheel")
            # Slowly down the wheel's left edge: anticlockwise on screen, to the water segment.
            app.send("drag 25 175 25 657 1500")
            app.settle()
            shot("wheel-water")
            capture_share(app, shot)
        finally:
            app.quit()


def main():
    build, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    # The screens as a shop sees them once the background download is done: the demonstration
    # deployment served where the bundled configuration looks for it.
    server = subprocess.Popen([os.path.join(build, "bin", "olvy-content-server"), "--root",
                               os.path.join(build, "content-server"), "--port", "8765"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        # The first line says it listens; the app's first scan must find it up.
        if "listening" not in server.stdout.readline():
            raise RuntimeError("olvy-content-server did not start (is port 8765 taken?)")
        for language in sys.argv[3:] or ("en", "fr"):
            capture(build, out, language)
            capture_long_story(build, out, language)
            capture_idle_warning(build, out, language)
            if language == "en":
                capture_computed(build, out, language)
    finally:
        server.terminate()
        server.wait(timeout=10)


if __name__ == "__main__":
    main()
