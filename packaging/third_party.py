#!/usr/bin/env python3
"""Makes the third-party notices from packaging/third-party.json, the one list of what others'
code and fonts a build of Tarnfold carries.

  third_party.py copyright OUT           the Debian copyright file (machine-readable format 1.0)
  third_party.py html OUT [WEB_PREFIX]   notices.html for the web build; WEB_PREFIX is the folder
                                         scripts/web-deps prints, whose build stamps give the
                                         libraries' versions
  third_party.py check [SOURCE_DIR]      the list is whole: each licence it names is defined and has
                                         its text, and every library scripts/web-deps builds and
                                         every font cmake/web.cmake packs is on it (SOURCE_DIR: the
                                         tree to read them from, by default this one)

Versions of entries read from an installed Debian package come from dpkg-query; one that cannot be
read is left out of the page (never guessed)."""
import html
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LIST = os.path.join(HERE, "third-party.json")
SOURCE = os.path.dirname(HERE)

# What the project's own files are under. The owner has not chosen a licence: none is invented.
OWN_LICENSE = "none"
OWN_LICENSE_TEXT = """No licence is granted. The owner of Tarnfold has not yet chosen a licence for
Tarnfold's own files (its code, levels, pictures, sounds and texts), and this
package implies none. Until one is named, all rights in them are reserved by
their copyright holders. The third-party parts described in this file keep
their own licences."""

USED_IN = {
    "web": "the web build (compiled into tarnfold.wasm or carried in tarnfold.data)",
    "game": "the game's programs in the Debian package tarnfold",
    "server": "the game server in the Debian package tarnfold-server",
}


def load():
    with open(LIST, encoding="utf-8") as f:
        return json.load(f)


def entries(data):
    return data["libraries"] + data["fonts"]


def license_names(expr):
    """The licence names in a copyright expression ("FTL or GPL-2+", "Expat and Zlib")."""
    return [n.strip() for n in re.split(r"\s+(?:or|and)\s+", expr) if n.strip()]


def license_text(data, name):
    """The licence's text as a list of lines (the common-licenses pointer first, when it has one)."""
    lic = data["licenses"][name]
    lines = []
    if "common" in lic:
        lines += [f"On Debian systems, the complete text of the {lic['title'].split(' with ')[0]}",
                  f"can be found in /usr/share/common-licenses/{lic['common']}."]
    if "text" in lic:
        if lines:
            lines.append("")
        with open(os.path.join(HERE, lic["text"]), encoding="utf-8") as f:
            lines += f.read().rstrip("\n").split("\n")
    return lines


def web_libraries(source):
    """The Debian source packages scripts/web-deps builds for the web build (its packages=(...))."""
    with open(os.path.join(source, "scripts", "web-deps"), encoding="utf-8") as f:
        m = re.search(r"^packages=\(([^)]*)\)", f.read(), re.M)
    return m.group(1).split() if m else []


def web_fonts(source):
    """The font files the web build's settings name (the fonts it cuts down and packs)."""
    with open(os.path.join(source, "cmake", "web.cmake"), encoding="utf-8") as f:
        text = f.read()
    return sorted(set(re.findall(r"[\w.+-]+\.(?:ttf|otf|ttc|woff2?)\b", text, re.I)))


def check(data, source=SOURCE):
    problems = []
    if not web_libraries(source):
        problems.append("scripts/web-deps: no packages=(...) list of the web build's libraries")
    listed_sources = {e["version_from"].get("web_deps") for e in entries(data) if "version_from" in e}
    for lib in web_libraries(source):
        if lib not in listed_sources:
            problems.append(f"scripts/web-deps builds {lib}, which no entry names (version_from.web_deps)")
    listed_fonts = {f for e in data["fonts"] for f in e.get("fonts", [])}
    for font in web_fonts(source):
        if font not in listed_fonts:
            problems.append(f"the web build packs the font {font}, which no entry of fonts lists")
    names = set()
    for e in entries(data):
        for key in ("name", "homepage", "used_in", "version_from", "files", "copyright", "license"):
            if key not in e:
                problems.append(f"{e.get('name', '?')}: no {key}")
        for n in license_names(e.get("license", "")):
            names.add(n)
            if n not in data["licenses"]:
                problems.append(f"{e['name']}: licence {n} is not under licenses")
        for u in e.get("used_in", []):
            if u not in USED_IN:
                problems.append(f"{e['name']}: used_in {u} is not one of {', '.join(USED_IN)}")
    for n, lic in data["licenses"].items():
        if "text" not in lic and "common" not in lic:
            problems.append(f"licence {n}: neither a text file nor a common licence")
        if "text" in lic and not os.path.isfile(os.path.join(HERE, lic["text"])):
            problems.append(f"licence {n}: {lic['text']} is missing")
        if "common" in lic and "url" not in lic:
            problems.append(f"licence {n}: a common licence needs a url for the web page")
    return problems


def field(name, lines):
    """A copyright-file field: the first line after the name, the rest indented, blank lines as " ."."""
    out = [f"{name}: {lines[0]}" if lines and lines[0] else f"{name}:"]
    for line in lines[1:]:
        out.append(" " + line if line.strip() else " .")
    return out


def copyright_file(data):
    out = ["Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
           "Upstream-Name: Tarnfold"]
    out += field("Comment", [
        "Tarnfold's own source tree holds no code of others. The third-party",
        "paragraphs below describe what its builds compile in or carry: the web build's",
        "libraries (built from Debian's source packages by scripts/web-deps), the",
        "headers-only JSON library and the fonts the web build ships. Their Files",
        "patterns (third-party/NAME/...) name those upstream sources. The Debian",
        "packages link Debian's own shared libraries and use its installed fonts, each",
        "with its own copyright file."])
    out.append("")
    out += ["Files: *", "Copyright: The Tarnfold authors", f"License: {OWN_LICENSE}"]
    out += field("Comment", ["Tarnfold's own files have no licence yet; see the licence text below."])
    for e in entries(data):
        out.append("")
        out.append(f"Files: {e['files']}")
        out += field("Copyright", e["copyright"])
        out.append(f"License: {e['license']}")
        comment = [f"{e['name']}, {e['homepage']}",
                   "Used in " + "; ".join(USED_IN[u] for u in e["used_in"]) + "."]
        if "license_comment" in e:
            comment.append(e["license_comment"])
        if "credit" in e:
            comment.append("Credit: " + e["credit"])
        out += field("Comment", wrap(comment))
    out.append("")
    out += field("License", [OWN_LICENSE] + OWN_LICENSE_TEXT.split("\n"))
    used = []
    for e in entries(data):
        for n in license_names(e["license"]):
            if n not in used:
                used.append(n)
    for n in used:
        out.append("")
        out += field("License", [n] + license_text(data, n))
    return "\n".join(out) + "\n"


def wrap(paragraphs, width=76):
    lines = []
    for p in paragraphs:
        line = ""
        for word in p.split():
            if line and len(line) + 1 + len(word) > width:
                lines.append(line)
                line = word
            else:
                line = f"{line} {word}" if line else word
        lines.append(line)
    return lines


def versions(data, web_prefix):
    found = {}
    stamps = {}
    if web_prefix:
        folder = os.path.join(web_prefix, "stamps")
        for name in os.listdir(folder) if os.path.isdir(folder) else []:
            source, _, version = name.partition("=")
            stamps[source] = version
    for e in entries(data):
        src = e["version_from"]
        if "web_deps" in src and src["web_deps"] in stamps:
            found[e["name"]] = f"{src['web_deps']} {stamps[src['web_deps']]}"
        elif "dpkg" in src:
            try:
                v = subprocess.run(["dpkg-query", "-W", "-f=${Version}", src["dpkg"]], capture_output=True,
                                   text=True, check=False).stdout.strip()
            except OSError:
                v = ""
            if v:
                found[e["name"]] = f"{src['dpkg']} {v}"
    return found


def notices_html(data, web_prefix):
    found = versions(data, web_prefix)
    esc = html.escape
    anchor = lambda n: "license-" + re.sub(r"[^A-Za-z0-9]+", "-", n).strip("-")
    out = ["<!doctype html>",
           "<!-- Made by packaging/third_party.py from packaging/third-party.json. -->",
           '<html lang="en">', "<head>", '<meta charset="utf-8">',
           '<meta name="viewport" content="width=device-width, initial-scale=1">',
           '<meta name="theme-color" content="#121826">',
           '<link rel="icon" type="image/png" sizes="192x192" href="icon-192.png">',
           "<title>Third-party notices — Tarnfold</title>",
           "<style>",
           "  body { margin: 0 auto; max-width: 46rem; padding: 1.5rem 1rem 3rem; background: #121826; color: #f3f5fa;",
           "         font: 16px/1.5 'DejaVu Sans', system-ui, sans-serif; }",
           "  h1 { font-size: 1.6rem; } h2 { font-size: 1.2rem; margin: 2rem 0 0.3rem; } h3 { font-size: 1.05rem; }",
           "  a { color: #ff8a7d; } .credit { font-weight: bold; }",
           "  section { border-top: 1px solid #33456b; }",
           "  pre { white-space: pre-wrap; overflow-wrap: anywhere; background: #1b2336; padding: 0.8rem;",
           "        border-radius: 8px; font-size: 0.85rem; }",
           "</style>", "</head>", "<body>", "<main>",
           "<h1>Tarnfold: third-party notices</h1>",
           "<p>Tarnfold in the browser is built with the libraries and fonts below, each under its own",
           "licence, whose notices follow. The owner of Tarnfold has not chosen a licence for the",
           "game's own files yet: no licence to them is granted.</p>",
           '<p><a href="./">Back to the game</a></p>']
    for e in entries(data):
        if "web" not in e["used_in"]:
            continue
        out.append("<section>")
        out.append(f"<h2>{esc(e['name'])}</h2>")
        out.append(f'<p><a href="{esc(e["homepage"])}">{esc(e["homepage"])}</a></p>')
        if e["name"] in found:
            out.append(f"<p>From the Debian package {esc(found[e['name']])}.</p>")
        if "credit" in e:
            out.append(f'<p class="credit">{esc(e["credit"])}</p>')
        for c in e["copyright"]:
            prefix = "" if c.lower().startswith(("copyright", "dejavu")) else "Copyright © "
            out.append(f"<p>{esc(prefix + c)}</p>")
        links = " or ".join(f'<a href="#{anchor(n)}">{esc(data["licenses"][n]["title"])}</a>'
                            for n in license_names(e["license"]))
        out.append(f"<p>Licence: {links}.</p>")
        if "license_comment" in e:
            out.append(f"<p>{esc(e['license_comment'])}</p>")
        out.append("</section>")
    out.append("<section>")
    out.append("<h2>Licence texts</h2>")
    shown = []
    for e in entries(data):
        if "web" in e["used_in"]:
            shown += [n for n in license_names(e["license"]) if n not in shown]
    for n in shown:
        lic = data["licenses"][n]
        out.append(f'<h3 id="{anchor(n)}">{esc(lic["title"])}</h3>')
        if "url" in lic:
            out.append(f'<p>The full text: <a href="{esc(lic["url"])}">{esc(lic["url"])}</a></p>')
        if "text" in lic:
            with open(os.path.join(HERE, lic["text"]), encoding="utf-8") as f:
                out.append(f"<pre>{esc(f.read().rstrip())}</pre>")
    out += ["</section>", "</main>", "</body>", "</html>"]
    return "\n".join(out) + "\n"


def write(path, text):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    if len(argv) < 2 or argv[1] not in ("copyright", "html", "check"):
        print(__doc__, file=sys.stderr)
        return 2
    data = load()
    problems = check(data, argv[2] if argv[1] == "check" and len(argv) > 2 else SOURCE)
    if problems:
        for p in problems:
            print(f"third-party.json: {p}", file=sys.stderr)
        return 1
    if argv[1] == "check":
        return 0
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    if argv[1] == "copyright":
        write(argv[2], copyright_file(data))
    else:
        write(argv[2], notices_html(data, argv[3] if len(argv) > 3 else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
