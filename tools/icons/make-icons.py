#!/usr/bin/env python3
"""Draws the program's icons as SVG (data/icons/svg) and renders the PNGs that
the build compiles in (data/icons/png). Needs rsvg-convert; the build does not
run this: the PNGs are committed."""

import os
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SVG_DIR = os.path.join(ROOT, "data", "icons", "svg")
PNG_DIR = os.path.join(ROOT, "data", "icons", "png")

INK = "#3d4a5c"
BLUE, BLUE_D, BLUE_L = "#2f6fc4", "#1c4c8f", "#6aa6ef"
GREEN, GREEN_D = "#3aa04c", "#23743a"
RED, RED_D = "#d9463d", "#9b2720"
ORANGE, ORANGE_D = "#f2a33a", "#b56f14"
GOLD, GOLD_D = "#f3c24c", "#b3830f"
PINK, PINK_D = "#e2608a", "#a83a60"

DEFS = f"""
<defs>
  <linearGradient id="card" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#e6ecf4"/>
  </linearGradient>
  <linearGradient id="blue" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="{BLUE_L}"/><stop offset="1" stop-color="{BLUE}"/>
  </linearGradient>
  <linearGradient id="green" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#6cc978"/><stop offset="1" stop-color="{GREEN}"/>
  </linearGradient>
  <linearGradient id="red" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#f2776e"/><stop offset="1" stop-color="{RED}"/>
  </linearGradient>
  <linearGradient id="gold" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#ffe08a"/><stop offset="1" stop-color="{GOLD}"/>
  </linearGradient>
  <linearGradient id="folder" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#ffd979"/><stop offset="1" stop-color="#f0b43a"/>
  </linearGradient>
  <linearGradient id="folderback" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#e9b546"/><stop offset="1" stop-color="#d39a25"/>
  </linearGradient>
  <linearGradient id="steel" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#f4f6f9"/><stop offset="1" stop-color="#c9d2de"/>
  </linearGradient>
  <linearGradient id="pink" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#f497b5"/><stop offset="1" stop-color="{PINK}"/>
  </linearGradient>
</defs>
"""


def svg(body, size=32):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 32 32">{DEFS}{body}</svg>\n')


def card(x=2.5, y=7.5, w=23, h=16, person=True):
    """A business card: white, a blue band at the top, a portrait and text lines."""
    s = (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="2" fill="url(#card)" stroke="{INK}" stroke-width="1.2"/>'
         f'<path d="M{x + 0.6} {y + 3.6} V{y + 2} a1.4 1.4 0 0 1 1.4 -1.4 H{x + w - 2} a1.4 1.4 0 0 1 1.4 1.4 V{y + 3.6} Z" fill="url(#blue)"/>')
    if person:
        px, py = x + 5.2, y + 8.4
        s += (f'<circle cx="{px}" cy="{py}" r="2.1" fill="{BLUE_D}"/>'
              f'<path d="M{px - 3.3} {y + h - 2} a3.3 3.1 0 0 1 6.6 0 Z" fill="{BLUE_D}"/>')
        lx = x + 10.5
        s += (f'<rect x="{lx}" y="{y + 6.4}" width="{w - 13}" height="1.8" rx="0.9" fill="{INK}"/>'
              f'<rect x="{lx}" y="{y + 9.6}" width="{w - 15.5}" height="1.4" rx="0.7" fill="#8b98aa"/>'
              f'<rect x="{lx}" y="{y + 12.2}" width="{w - 14.5}" height="1.4" rx="0.7" fill="#8b98aa"/>')
    return s


def badge(cx, cy, r, grad, dark, inner):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#{grad})" stroke="{dark}" stroke-width="1.2"/>' + inner)


def plus_badge(cx=24, cy=24, r=6.5):
    return badge(cx, cy, r, "green", GREEN_D,
                 f'<path d="M{cx - 3.4} {cy} H{cx + 3.4} M{cx} {cy - 3.4} V{cy + 3.4}" stroke="#fff" stroke-width="2.4" stroke-linecap="round"/>')


def cross_badge(cx=24, cy=24, r=6.5):
    d = 2.4
    return badge(cx, cy, r, "red", RED_D,
                 f'<path d="M{cx - d} {cy - d} L{cx + d} {cy + d} M{cx + d} {cy - d} L{cx - d} {cy + d}" stroke="#fff" stroke-width="2.4" stroke-linecap="round"/>')


def folder_closed(x=2.5, y=6.5, w=27, h=20):
    return (f'<path d="M{x} {y + 2} a1.5 1.5 0 0 1 1.5 -1.5 H{x + 8} l2.5 2.5 H{x + w - 1.5} a1.5 1.5 0 0 1 1.5 1.5 V{y + h - 1.5} a1.5 1.5 0 0 1 -1.5 1.5 H{x + 1.5} a1.5 1.5 0 0 1 -1.5 -1.5 Z" '
            f'fill="url(#folderback)" stroke="{GOLD_D}" stroke-width="1.2" stroke-linejoin="round"/>'
            f'<path d="M{x} {y + 6} H{x + w} V{y + h - 1.5} a1.5 1.5 0 0 1 -1.5 1.5 H{x + 1.5} a1.5 1.5 0 0 1 -1.5 -1.5 Z" '
            f'fill="url(#folder)" stroke="{GOLD_D}" stroke-width="1.2" stroke-linejoin="round"/>'
            f'<path d="M{x + 1.2} {y + 7.3} H{x + w - 1.2}" stroke="#fff3c4" stroke-width="1" opacity="0.9"/>')


def folder_open(x=2.5, y=6.5, w=27, h=20):
    return (f'<path d="M{x} {y + 2} a1.5 1.5 0 0 1 1.5 -1.5 H{x + 8} l2.5 2.5 H{x + w - 3.5} a1.5 1.5 0 0 1 1.5 1.5 V{y + 6} H{x + 4} L{x} {y + h - 3} Z" '
            f'fill="url(#folderback)" stroke="{GOLD_D}" stroke-width="1.2" stroke-linejoin="round"/>'
            f'<rect x="{x + 4}" y="{y + 3.5}" width="{w - 9}" height="8" fill="#ffffff" stroke="#a9b4c2" stroke-width="0.8"/>'
            f'<path d="M{x + 5.5} {y + 8} L{x + w + 1} {y + 8} L{x + w - 4} {y + h} H{x + 1.5} a1.5 1.5 0 0 1 -1.4 -2 Z" '
            f'fill="url(#folder)" stroke="{GOLD_D}" stroke-width="1.2" stroke-linejoin="round"/>'
            f'<path d="M{x + 6.3} {y + 9.2} L{x + w - 0.8} {y + 9.2}" stroke="#fff3c4" stroke-width="1" opacity="0.9"/>')


def person(cx, top, scale, grad, dark, woman=False):
    """A bust: head and shoulders, the woman with longer hair."""
    s = scale
    head_r = 5.2 * s
    hy = top + head_r + 0.6 * s
    out = ""
    if woman:
        out += (f'<path d="M{cx - 6.6 * s} {hy + 6 * s} C{cx - 7.6 * s} {hy - 7 * s} {cx + 7.6 * s} {hy - 7 * s} {cx + 6.6 * s} {hy + 6 * s} Z" '
                f'fill="{dark}"/>')
    out += (f'<path d="M{cx - 10 * s} {top + 25.5 * s} C{cx - 10 * s} {hy + 5 * s} {cx - 5 * s} {hy + 4.8 * s} {cx} {hy + 4.8 * s} '
            f'C{cx + 5 * s} {hy + 4.8 * s} {cx + 10 * s} {hy + 5 * s} {cx + 10 * s} {top + 25.5 * s} Z" fill="url(#{grad})" stroke="{dark}" stroke-width="1.2"/>')
    out += f'<circle cx="{cx}" cy="{hy}" r="{head_r}" fill="#f6d3b3" stroke="{dark}" stroke-width="1.2"/>'
    if woman:
        out += (f'<path d="M{cx - head_r - 0.3} {hy + 0.5 * s} C{cx - head_r} {hy - 7 * s} {cx + head_r} {hy - 7 * s} {cx + head_r + 0.3} {hy + 0.5 * s} '
                f'C{cx + 2 * s} {hy - 3.4 * s} {cx - 2 * s} {hy - 2.6 * s} {cx - head_r - 0.3} {hy + 0.5 * s} Z" fill="{dark}"/>')
    else:
        out += (f'<path d="M{cx - head_r - 0.2} {hy - 0.2 * s} C{cx - head_r} {hy - 6.6 * s} {cx + head_r} {hy - 6.6 * s} {cx + head_r + 0.2} {hy - 0.2 * s} '
                f'C{cx + 2.6 * s} {hy - 2.6 * s} {cx - 2.6 * s} {hy - 2.6 * s} {cx - head_r - 0.2} {hy - 0.2 * s} Z" fill="{dark}"/>')
    return out


def pencil():
    return (f'<g transform="translate(20.5 19.5) rotate(45)">'
            f'<rect x="-2.6" y="-13" width="5.2" height="16" rx="0.8" fill="{ORANGE}" stroke="{ORANGE_D}" stroke-width="1.1"/>'
            f'<rect x="-2.6" y="-13" width="5.2" height="3" rx="0.8" fill="#e7a7b8" stroke="{ORANGE_D}" stroke-width="1.1"/>'
            f'<path d="M-2.6 3 L0 8 L2.6 3 Z" fill="#f5dfb8" stroke="{ORANGE_D}" stroke-width="1.1" stroke-linejoin="round"/>'
            f'<path d="M-0.9 6.2 L0 8 L0.9 6.2 Z" fill="{INK}"/>'
            f'<path d="M0 -9.6 V2.6" stroke="#f8c878" stroke-width="1.2"/>'
            f'</g>')


def arrow_left(cx, cy, color, dark):
    return (f'<path d="M{cx - 6} {cy} L{cx} {cy - 5.5} V{cy - 2.5} H{cx + 6} V{cy + 2.5} H{cx} V{cy + 5.5} Z" '
            f'fill="{color}" stroke="{dark}" stroke-width="1.1" stroke-linejoin="round"/>')


def handset(tx=0, ty=0, sc=1.0, color="url(#green)", dark=GREEN_D):
    return (f'<g transform="translate({tx} {ty}) scale({sc})">'
            f'<path d="M7 3.5 C5 3.5 3 5.5 3.5 9 C4.8 17.5 14.5 27.2 23 28.5 C26.5 29 28.5 27 28.5 25 L28.5 22.2 '
            f'C28.5 21.3 27.8 20.7 27 20.6 L22.6 19.8 C21.8 19.7 21.1 20 20.7 20.7 L19.3 22.9 C15 21 11 17 9.1 12.7 '
            f'L11.3 11.3 C12 10.9 12.3 10.2 12.2 9.4 L11.4 5 C11.3 4.2 10.7 3.5 9.8 3.5 Z" '
            f'fill="{color}" stroke="{dark}" stroke-width="1.3" stroke-linejoin="round"/>'
            f'</g>')


def envelope(x, y, w, h, stamp=False):
    s = (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="1.5" fill="url(#card)" stroke="{INK}" stroke-width="1.2"/>'
         f'<path d="M{x + 0.8} {y + 1} L{x + w / 2} {y + h * 0.58} L{x + w - 0.8} {y + 1}" fill="none" stroke="{INK}" stroke-width="1.1" stroke-linejoin="round"/>')
    return s


ICONS = {}

ICONS["new-card"] = svg(card() + plus_badge())
ICONS["edit-card"] = svg(card() + pencil())
ICONS["delete-card"] = svg(card() + cross_badge())
ICONS["load-all"] = svg(
    card(8.5, 3.5, 21, 14, person=False) + card(6.5, 7.5, 21, 14, person=False) + card(4.5, 11.5, 23, 16)
    + f'<circle cx="7.5" cy="8" r="6.4" fill="url(#blue)" stroke="{BLUE_D}" stroke-width="1.2"/>'
    + f'<path d="M4.2 8 L7.6 4.6 M4.2 8 L7.6 11.4 M4.4 8 H11" stroke="#fff" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" fill="none"/>')
ICONS["groups"] = svg(
    f'<g transform="translate(5 -1) scale(0.82)">{folder_closed()}</g>'
    + folder_closed(1.5, 9.5, 24, 18)
    + plus_badge(24.5, 24.5, 6))
ICONS["search"] = svg(
    card(1.5, 4.5, 23, 16)
    + f'<path d="M22.6 22.6 L29 29" stroke="{INK}" stroke-width="4.2" stroke-linecap="round"/>'
    + f'<path d="M22.6 22.6 L29 29" stroke="#8a6d3b" stroke-width="2.4" stroke-linecap="round"/>'
    + f'<circle cx="18" cy="18" r="7" fill="#dcecff" fill-opacity="0.75" stroke="{INK}" stroke-width="2.2"/>'
    + f'<path d="M14.4 15.6 A4.4 4.4 0 0 1 18 13.6" stroke="#ffffff" stroke-width="1.6" fill="none" stroke-linecap="round"/>')
ICONS["zip-lookup"] = svg(
    envelope(1.5, 8.5, 26, 18)
    + "".join(f'<rect x="{3.5 + i * 3.2}" y="{11 if i < 3 else 11}" width="2.6" height="2.6" fill="#fff" stroke="{RED}" stroke-width="0.9"/>'
              for i in range(3))
    + f'<path d="M23.5 2.5 C19.9 2.5 17.5 5.1 17.5 8.3 C17.5 12.3 23.5 18.5 23.5 18.5 C23.5 18.5 29.5 12.3 29.5 8.3 C29.5 5.1 27.1 2.5 23.5 2.5 Z" '
      f'fill="url(#red)" stroke="{RED_D}" stroke-width="1.2"/><circle cx="23.5" cy="8.3" r="2.3" fill="#fff"/>')
ICONS["birthday"] = svg(
    f'<path d="M5 19 H27 V27.5 a1.5 1.5 0 0 1 -1.5 1.5 H6.5 a1.5 1.5 0 0 1 -1.5 -1.5 Z" fill="url(#pink)" stroke="{PINK_D}" stroke-width="1.2"/>'
    f'<path d="M5 21.5 C7 23.5 9 23.5 11 21.5 C13 23.5 15 23.5 16 21.5 C17 23.5 19 23.5 21 21.5 C23 23.5 25 23.5 27 21.5" fill="none" stroke="#fff" stroke-width="1.4"/>'
    f'<path d="M7 12 H25 V19 H7 Z" fill="#fff4e0" stroke="{ORANGE_D}" stroke-width="1.2"/>'
    f'<path d="M7 14.2 C9 16 11 16 13 14.2 C15 16 17 16 19 14.2 C21 16 23 16 25 14.2" fill="none" stroke="{PINK}" stroke-width="1.3"/>'
    + "".join(f'<rect x="{x - 0.9}" y="6.5" width="1.8" height="5.5" fill="{c}" stroke="{INK}" stroke-width="0.6"/>'
              f'<path d="M{x} 1.8 C{x + 1.6} 3.6 {x + 1.4} 5.6 {x} 5.6 C{x - 1.4} 5.6 {x - 1.6} 3.6 {x} 1.8 Z" fill="{ORANGE}" stroke="{ORANGE_D}" stroke-width="0.6"/>'
              for x, c in ((11, BLUE_L), (16, "#7bd18a"), (21, "#f497b5"))))
ICONS["contact"] = svg(
    handset(-1, 1, 0.85)
    + envelope(15.5, 3.5, 15, 10.5))
ICONS["password"] = svg(
    f'<path d="M9.5 14 V10 a6.5 6.5 0 0 1 13 0 V14" fill="none" stroke="#8d99a8" stroke-width="3.4"/>'
    f'<path d="M9.5 14 V10 a6.5 6.5 0 0 1 13 0 V14" fill="none" stroke="#dfe5ec" stroke-width="1.2"/>'
    f'<rect x="5.5" y="13.5" width="21" height="16" rx="2.5" fill="url(#gold)" stroke="{GOLD_D}" stroke-width="1.3"/>'
    f'<path d="M7 16 H25" stroke="#fff1c0" stroke-width="1"/>'
    f'<circle cx="16" cy="20.5" r="2.4" fill="{INK}"/><path d="M14.9 21.5 L14.2 26 H17.8 L17.1 21.5 Z" fill="{INK}"/>')
ICONS["minimise"] = svg(
    f'<rect x="3.5" y="3.5" width="25" height="19" rx="1.8" fill="url(#card)" stroke="{INK}" stroke-width="1.2"/>'
    f'<path d="M4.1 8 V5.3 a1.2 1.2 0 0 1 1.2 -1.2 H26.7 a1.2 1.2 0 0 1 1.2 1.2 V8 Z" fill="url(#blue)"/>'
    f'<rect x="2" y="26" width="28" height="4" rx="1" fill="#8b98aa" stroke="{INK}" stroke-width="1"/>'
    f'<path d="M16 10.5 V20 M11.5 15.5 L16 20 L20.5 15.5" stroke="{BLUE_D}" stroke-width="2.6" fill="none" stroke-linecap="round" stroke-linejoin="round"/>')
ICONS["help"] = svg(
    f'<circle cx="16" cy="16" r="13.2" fill="url(#blue)" stroke="{BLUE_D}" stroke-width="1.4"/>'
    f'<path d="M5.5 12 A11 11 0 0 1 26.5 12" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="1.6"/>'
    f'<path d="M11.6 12.4 C11.6 9.6 13.6 8 16.1 8 C18.7 8 20.6 9.6 20.6 12 C20.6 14.9 16.6 15.4 16.6 18.6" fill="none" stroke="#fff" stroke-width="3.2" stroke-linecap="round"/>'
    f'<circle cx="16.6" cy="23.4" r="2" fill="#fff"/>')

V_MARK = (f'<rect x="2.5" y="5.5" width="27" height="21" rx="3" fill="url(#blue)" stroke="{BLUE_D}" stroke-width="1.3"/>'
          f'<path d="M3.3 9 a2.6 2.6 0 0 1 2.6 -2.6 H26.1 a2.6 2.6 0 0 1 2.6 2.6" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="1.2"/>'
          f'<path d="M9 10 L16 22.5 L23 10" fill="none" stroke="#ffffff" stroke-width="3.6" stroke-linecap="round" stroke-linejoin="round"/>'
          f'<path d="M22.3 5.5 H26.5 a3 3 0 0 1 3 3 V12.7 Z" fill="url(#gold)" stroke="{GOLD_D}" stroke-width="1"/>')
ICONS["app"] = svg(V_MARK)
ICONS["about"] = svg(
    f'<g transform="translate(-1 -2)">{V_MARK}</g>'
    + badge(24, 24, 6.5, "green", GREEN_D,
            '<circle cx="24" cy="20.8" r="1.3" fill="#fff"/><path d="M24 23.4 V27.6" stroke="#fff" stroke-width="2.4" stroke-linecap="round"/>'))
ICONS["folder-closed"] = svg(folder_closed())
ICONS["folder-open"] = svg(folder_open())
ICONS["card-man"] = svg(person(16, 3, 1.0, "blue", BLUE_D))
ICONS["card-woman"] = svg(person(16, 3, 1.0, "pink", PINK_D, woman=True))
ICONS["place"] = svg(
    f'<ellipse cx="16" cy="27.5" rx="8" ry="2.5" fill="#000" fill-opacity="0.18"/>'
    f'<path d="M16 2.5 C10.2 2.5 6.5 6.7 6.5 11.8 C6.5 18.3 16 28 16 28 C16 28 25.5 18.3 25.5 11.8 C25.5 6.7 21.8 2.5 16 2.5 Z" '
    f'fill="url(#red)" stroke="{RED_D}" stroke-width="1.3"/><circle cx="16" cy="11.8" r="3.6" fill="#fff"/>')
ICONS["tip"] = svg(
    f'<path d="M16 2.5 C10.5 2.5 6.5 6.6 6.5 11.7 C6.5 15.4 8.6 17.4 10.3 19.4 C11.4 20.7 11.7 21.8 11.7 23 H20.3 C20.3 21.8 20.6 20.7 21.7 19.4 C23.4 17.4 25.5 15.4 25.5 11.7 C25.5 6.6 21.5 2.5 16 2.5 Z" '
    f'fill="url(#gold)" stroke="{GOLD_D}" stroke-width="1.3"/>'
    f'<path d="M11 9.5 A5.6 5.6 0 0 1 15 6.3" fill="none" stroke="#fff" stroke-width="1.7" stroke-linecap="round"/>'
    f'<rect x="11.5" y="23" width="9" height="5" rx="1.2" fill="url(#steel)" stroke="{INK}" stroke-width="1.1"/>'
    f'<path d="M11.8 25.5 H20.2" stroke="{INK}" stroke-width="0.9"/><path d="M13.5 28.5 H18.5" stroke="{INK}" stroke-width="1.6" stroke-linecap="round"/>')
ICONS["dial"] = svg(
    handset(-1.5, 1.5, 0.82)
    + "".join(f'<circle cx="{19 + c * 4.3}" cy="{4.5 + r * 4.3}" r="1.55" fill="{BLUE}" stroke="{BLUE_D}" stroke-width="0.6"/>'
              for r in range(3) for c in range(3)))

SIZES = {name: (16, 24, 32, 48) for name in ICONS}
SIZES["app"] = (16, 24, 32, 48, 64, 128)
SIZES["about"] = (16, 24, 32, 48, 64)


def main():
    os.makedirs(SVG_DIR, exist_ok=True)
    os.makedirs(PNG_DIR, exist_ok=True)
    for name, text in ICONS.items():
        path = os.path.join(SVG_DIR, name + ".svg")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        for size in SIZES[name]:
            out = os.path.join(PNG_DIR, f"{name}-{size}.png")
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", out, path], check=True)
    write_qrc()
    copy_help_images()
    print(len(ICONS), "icons", file=sys.stderr)


HELP_IMAGES = ["new-card", "edit-card", "delete-card", "load-all", "groups", "search", "zip-lookup",
               "birthday", "contact", "password", "minimise", "help", "folder-closed", "folder-open",
               "card-man", "card-woman"]


def copy_help_images():
    """The manual shows the toolbar's pictures next to their descriptions."""
    import shutil
    out = os.path.join(ROOT, "data", "install", "help", "images")
    os.makedirs(out, exist_ok=True)
    for name in HELP_IMAGES:
        shutil.copyfile(os.path.join(PNG_DIR, f"{name}-24.png"), os.path.join(out, f"{name}.png"))
    shutil.copyfile(os.path.join(PNG_DIR, "app-64.png"), os.path.join(out, "app.png"))


def write_qrc():
    """Every PNG of png/ and pictures/, under the prefix the icon functions read."""
    base = os.path.join(ROOT, "data", "icons")
    files = []
    for sub in ("png", "pictures"):
        folder = os.path.join(base, sub)
        if os.path.isdir(folder):
            files += [f"{sub}/{f}" for f in sorted(os.listdir(folder)) if f.endswith(".png")]
    lines = ['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/velmora">']
    lines += [f"    <file>{f}</file>" for f in files]
    lines += ["</qresource>", "</RCC>", ""]
    with open(os.path.join(base, "icons.qrc"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
