#!/usr/bin/env python3
"""Fails when the web page's own colours (the style of web/index.html) put words or symbols on a
background they do not stand out from, or a control whose edge does not stand out from what is
around it.

Each rule that sets a colour or a background is paired with what it inherits: a state of a
control (":active", ":hover") takes the colour or background its plain rule gives, and a rule
without a background stands on the page's. The contrast is WCAG 2's (relative luminance): at
least 4.5:1, or 3:1 for large text (24 px, or 18.66 px bold). A control (a button, a shown
input) needs 3:1 between its edge (its border where it has one, else its background) and the
background of the rule of its container (the selector without its last part), else the page's.
It also checks the checker on a page of its own with pairs below the line.

Usage: page_contrast_test.py SOURCE_DIR
"""

import os
import re
import sys

RULE = re.compile(r"([^{}]+)\{([^{}]*)\}")
HEX = re.compile(r"#([0-9a-fA-F]{6}|[0-9a-fA-F]{3})\b")


def luminance(hex_colour):
    h = hex_colour.lstrip("#")
    if len(h) == 3:
        h = "".join(c * 2 for c in h)
    channels = []
    for i in (0, 2, 4):
        c = int(h[i:i + 2], 16) / 255
        channels.append(c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4)
    return 0.2126 * channels[0] + 0.7152 * channels[1] + 0.0722 * channels[2]


def ratio(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def rules(html):
    style = re.search(r"<style>(.*?)</style>", html, re.S)
    out = {}
    if not style:
        return out
    css = re.sub(r"/\*.*?\*/", "", style.group(1), flags=re.S)
    css = re.sub(r"@keyframes[^{]*\{(?:[^{}]*\{[^{}]*\})*[^{}]*\}", "", css)
    for selectors, body in RULE.findall(css):
        props = {}
        for declaration in body.split(";"):
            if ":" in declaration:
                name, value = declaration.split(":", 1)
                props[name.strip()] = value.strip()
        for selector in selectors.split(","):
            out.setdefault(selector.strip(), {}).update(props)
    return out


def colour_of(props, name):
    value = props.get(name) or (props.get("background-color") if name == "background" else None)
    if not value:
        return None
    m = HEX.search(value)
    return "#" + m.group(1) if m else None


BORDER = re.compile(r"(?:^|\s)(\d+(?:\.\d+)?)px\b")
CONTROL = re.compile(r"(?:^|[\s>+~])(?:button|input|select|textarea)\b[^\s>+~]*$")


def edge_of(props, plain):
    """The colour a control's edge shows: a border of some width, else its background."""
    border = props.get("border") or plain.get("border")
    if border and border.strip() not in ("0", "none"):
        width = BORDER.search(border)
        colour = HEX.search(border)
        if width and float(width.group(1)) > 0 and colour:
            return "#" + colour.group(1)
    return colour_of(props, "background") or colour_of(plain, "background")


def control_faults(table, page):
    found = []
    for selector, props in table.items():
        base = selector.split(":")[0]
        if not CONTROL.search(base):
            continue
        plain = table.get(base, {})
        if (props.get("opacity") or plain.get("opacity") or "1").strip() in ("0", "0.0"):
            continue  # never seen
        edge = edge_of(props, plain)
        if not edge:
            continue
        container = base.rsplit(" ", 1)[0] if " " in base else ""
        around = colour_of(table.get(container, {}), "background") or page
        r = ratio(edge, around)
        if r + 0.005 < 3:
            found.append(f"{selector}: edge {edge} on {around} is {r:.2f}:1, under 3:1")
    return found


def faults(html):
    found = []
    table = rules(html)
    page = next((colour_of(table[s], "background") for s in table if "body" in s.split() or "body" in s), None)
    page = page or "#ffffff"
    found += control_faults(table, page)
    for selector, props in table.items():
        plain = table.get(selector.split(":")[0], {})
        fg = colour_of(props, "color") or colour_of(plain, "color")
        bg = colour_of(props, "background") or colour_of(plain, "background") or page
        if not fg or ("color" not in props and "background" not in props):
            continue
        size = props.get("font-size") or plain.get("font-size") or "16px"
        px = float(re.match(r"[\d.]+", size).group(0)) if re.match(r"[\d.]+", size) else 16
        bold = (props.get("font-weight") or plain.get("font-weight") or "") in ("bold", "700", "800", "900")
        needed = 3 if px >= 24 or (bold and px >= 18.66) else 4.5
        r = ratio(fg, bg)
        if r + 0.005 < needed:
            found.append(f"{selector}: {fg} on {bg} is {r:.2f}:1, under {needed}:1")
    return found


def main():
    source_dir = sys.argv[1]
    with open(os.path.join(source_dir, "web", "index.html"), encoding="utf-8") as f:
        found = faults(f.read())
    # The checker itself: a pressed state inherits its plain rule's words.
    # A control's edge: a face as dark as its container's, saved by a border or not.
    sample = ("<style>body { background: #121826; } b { color: #f3f5fa; background: #b8352a; font-size: 48px; }"
              " b:active { background: #ff8f70; } i { color: #33456b; }"
              " #box { background: #1f2a40; } #box button { color: #f3f5fa; background: #33456b; font-size: 48px; }"
              " #rim button { color: #f3f5fa; background: #33456b; border: 3px solid #8a9cc6; font-size: 48px; }</style>")
    seen = faults(sample)
    expected = {"b:active", "i", "#box button"}
    if {line.split(": ")[0] for line in seen} != expected:
        print("the checker misses or invents a pair:", seen)
        return 1
    for line in found:
        print("web/index.html:", line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
