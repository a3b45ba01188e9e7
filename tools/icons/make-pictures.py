#!/usr/bin/env python3
"""Draws the larger pictures: the two banners of the logo panel, the animated
logo strip (44 frames of 38 x 22) and the two default photos. Needs
rsvg-convert and ImageMagick's convert; the build does not run this: the
results are committed."""

import math
import os
import subprocess
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PICTURES = os.path.join(ROOT, "data", "icons", "pictures")
INSTALL = os.path.join(ROOT, "data", "install")
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"

# No time stamps in the files, so that drawing again changes nothing.
STABLE = ["-define", "png:exclude-chunks=date,time", "+set", "date:create", "+set", "date:modify"]

CJK = "Noto Sans CJK SC"
LATIN = "DejaVu Sans"


def render(svg_text, out, w, h):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
        f.write(svg_text)
        name = f.name
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", out, name], check=True)
    os.unlink(name)


def v_mark(x, y, s):
    """The product mark: a blue card with a white V and a gold corner (32 x 32 design units)."""
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<rect x="2.5" y="5.5" width="27" height="21" rx="3" fill="url(#mblue)" stroke="#163f7a" stroke-width="1.3"/>'
            f'<path d="M9 10 L16 22.5 L23 10" fill="none" stroke="#ffffff" stroke-width="3.6" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M22.3 5.5 H26.5 a3 3 0 0 1 3 3 V12.7 Z" fill="url(#mgold)" stroke="#b3830f" stroke-width="1"/>'
            f'</g>')


MARK_DEFS = """
  <linearGradient id="mblue" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#6aa6ef"/><stop offset="1" stop-color="#2f6fc4"/></linearGradient>
  <linearGradient id="mgold" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#ffe08a"/><stop offset="1" stop-color="#f3c24c"/></linearGradient>
"""


def banner_product():
    cards = "".join(
        f'<rect x="{x}" y="{y}" width="70" height="44" rx="5" fill="#ffffff" fill-opacity="{o}" '
        f'transform="rotate({r} {x + 35} {y + 22})"/>'
        for x, y, r, o in ((300, 14, -12, 0.07), (338, -4, 8, 0.06), (250, 30, 4, 0.05), (372, 30, -6, 0.08)))
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="420" height="60" viewBox="0 0 420 60">
<defs>{MARK_DEFS}
  <linearGradient id="bg" x1="0" y1="0" x2="1" y2="1">
    <stop offset="0" stop-color="#173f7c"/><stop offset="0.55" stop-color="#2a66b8"/><stop offset="1" stop-color="#2f9bc4"/></linearGradient>
  <linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#ffffff" stop-opacity="0.22"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient>
</defs>
<rect width="420" height="60" fill="url(#bg)"/>
{cards}
<rect width="420" height="26" fill="url(#gloss)"/>
<circle cx="36" cy="30" r="25" fill="#ffffff" fill-opacity="0.10"/>
{v_mark(14, 8, 1.4)}
<text x="68" y="30" font-family="{LATIN}" font-weight="bold" font-size="24" fill="#ffffff" letter-spacing="0.5">Velmora</text>
<text x="197" y="29" font-family="{CJK}" font-weight="bold" font-size="18" fill="#ffe08a">维墨拉</text>
<text x="69" y="49" font-family="{CJK}" font-size="12.5" fill="#ffffff" fill-opacity="0.9">个人名片管理 · 查找 · 打印 · 生日提醒</text>
<rect x="322" y="36" width="86" height="17" rx="8.5" fill="#ffffff" fill-opacity="0.16" stroke="#ffffff" stroke-opacity="0.45"/>
<text x="365" y="48.5" text-anchor="middle" font-family="{CJK}" font-size="11" fill="#ffffff">每张名片有其所</text>
</svg>"""


def banner_partner():
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="420" height="60" viewBox="0 0 420 60">
<defs>
  <linearGradient id="paper" x1="0" y1="0" x2="1" y2="0">
    <stop offset="0" stop-color="#fbf5e8"/><stop offset="1" stop-color="#f1e6cf"/></linearGradient>
  <linearGradient id="leaf" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#5fb36b"/><stop offset="1" stop-color="#2f7a44"/></linearGradient>
</defs>
<rect width="420" height="60" fill="url(#paper)"/>
<path d="M0 52 C90 44 170 60 260 50 C330 43 380 50 420 46 V60 H0 Z" fill="#2f7a44" fill-opacity="0.12"/>
<rect x="0.5" y="0.5" width="419" height="59" fill="none" stroke="#d9c9a6"/>
<g transform="translate(14 7)">
  <rect x="2" y="6" width="34" height="38" rx="3" fill="#ffffff" stroke="#c8b88f" transform="rotate(-6 19 25)"/>
  <rect x="6" y="4" width="34" height="38" rx="3" fill="#ffffff" stroke="#c8b88f"/>
  <path d="M23 9 L15 21 H19 L12 31 H20 V37 H26 V31 H34 L27 21 H31 Z" fill="url(#leaf)"/>
</g>
<text x="66" y="30" font-family="{CJK}" font-weight="bold" font-size="21" fill="#2b5e37">云杉纸品工坊</text>
<text x="67" y="48" font-family="{CJK}" font-size="12" fill="#6b5a3a">名片印制 · 信封标签 · 办公纸品</text>
<text x="206" y="30" font-family="{LATIN}" font-size="11" fill="#8a7a58" font-style="italic">Yunshan Paper Studio</text>
<rect x="330" y="10" width="76" height="20" rx="10" fill="#2f7a44"/>
<text x="368" y="24.5" text-anchor="middle" font-family="{CJK}" font-size="12" fill="#ffffff">合作伙伴</text>
<text x="366" y="47" text-anchor="middle" font-family="{CJK}" font-size="10" fill="#9a8a66">虚构示例 · 仅作演示</text>
</svg>"""


def logo_frame(f):
    """One 38 x 22 frame: a shimmer passes over the mark, then the card turns once."""
    # Phase: 0-11 shimmer, 12-19 rest, 20-35 turn, 36-43 rest with a sparkle.
    scale_x, back, shade = 1.0, False, 0.0
    if 20 <= f <= 35:
        a = (f - 20) / 16 * 2 * math.pi
        c = math.cos(a)
        scale_x = max(abs(c), 0.06)
        back = c < 0
        shade = (1 - abs(c)) * 0.35
    shimmer = ""
    if f <= 11:
        sx = -10 + f * 5
        shimmer = (f'<path d="M{sx} 0 h5 l-9 22 h-5 Z" fill="#ffffff" fill-opacity="0.55" clip-path="url(#cardclip)"/>'
                   f'<path d="M{sx + 7} 0 h2 l-9 22 h-2 Z" fill="#ffffff" fill-opacity="0.35" clip-path="url(#cardclip)"/>')
    sparkle = ""
    if 37 <= f <= 42:
        r = [0.8, 1.6, 2.4, 2.4, 1.6, 0.8][f - 37]
        sparkle = (f'<path d="M31 {3.2 - r} L{31 + r * 0.35} 3.2 L31 {3.2 + r} L{31 - r * 0.35} 3.2 Z M{31 - r} 3.2 L31 {3.2 - r * 0.35} L{31 + r} 3.2 L31 {3.2 + r * 0.35} Z" '
                   f'fill="#ffffff"/>')
    if back:
        face = ('<rect x="6.5" y="2.5" width="25" height="17" rx="2.5" fill="url(#lgold)" stroke="#b3830f"/>'
                f'<text x="19" y="15.6" text-anchor="middle" font-family="{CJK}" font-weight="bold" font-size="11" fill="#1c4c8f">维</text>')
    else:
        face = ('<rect x="6.5" y="2.5" width="25" height="17" rx="2.5" fill="url(#lblue)" stroke="#163f7a"/>'
                '<path d="M13 6.3 L19 16 L25 6.3" fill="none" stroke="#ffffff" stroke-width="2.8" stroke-linecap="round" stroke-linejoin="round"/>'
                '<path d="M27 2.5 H29 a2.5 2.5 0 0 1 2.5 2.5 V7 Z" fill="url(#lgold)" stroke="#b3830f" stroke-width="0.7"/>')
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="38" height="22" viewBox="0 0 38 22">
<defs>
  <linearGradient id="lbg" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#f7f9fc"/><stop offset="1" stop-color="#dfe6ef"/></linearGradient>
  <linearGradient id="lblue" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#6aa6ef"/><stop offset="1" stop-color="#2a62b3"/></linearGradient>
  <linearGradient id="lgold" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#ffe59a"/><stop offset="1" stop-color="#f0b93c"/></linearGradient>
  <clipPath id="cardclip"><rect x="6.5" y="2.5" width="25" height="17" rx="2.5"/></clipPath>
</defs>
<rect width="38" height="22" fill="url(#lbg)"/>
<ellipse cx="19" cy="20.6" rx="{11 * scale_x + 1}" ry="1.2" fill="#000000" fill-opacity="0.12"/>
<g transform="translate(19 0) scale({scale_x:.4f} 1) translate(-19 0)">
{face}
<rect x="6.5" y="2.5" width="25" height="17" rx="2.5" fill="#000000" fill-opacity="{shade:.3f}"/>
</g>
{shimmer}
{sparkle}
</svg>"""


def photo(woman):
    bg = ("#f4e6ec", "#dcc1cd") if woman else ("#e4ecf5", "#bfd0e3")
    body = ("#9a7f8d", "#7b6170") if woman else ("#8599b1", "#64799330")
    body = ("#a08594", "#806574") if woman else ("#8a9db5", "#6a7f99")
    hair = "#6e5463" if woman else "#5d7089"
    face = "#b9a2ae" if woman else "#a8b8cb"
    if woman:
        figure = f"""
<path d="M22 64 C18 40 30 18 48 18 C66 18 78 40 74 64 C74 74 70 82 66 86 L30 86 C26 82 22 74 22 64 Z" fill="{hair}"/>
<path d="M6 120 C8 100 20 90 34 87 L40 85 H56 L62 87 C76 90 88 100 90 120 Z" fill="url(#body)"/>
<path d="M38 84 C40 94 56 94 58 84 L58 76 H38 Z" fill="{face}"/>
<path d="M36 88 C40 100 56 100 60 88" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="2"/>
<ellipse cx="48" cy="55" rx="18" ry="22" fill="{face}"/>
<path d="M29 52 C30 34 40 26 50 26 C60 26 67 34 67 46 C60 40 50 36 40 38 C36 44 32 48 29 52 Z" fill="{hair}"/>"""
    else:
        figure = f"""
<path d="M4 120 C6 100 18 90 33 86 L40 84 H56 L63 86 C78 90 90 100 92 120 Z" fill="url(#body)"/>
<path d="M40 84 L48 104 L56 84 Z" fill="#eef2f7" fill-opacity="0.85"/>
<path d="M46 88 L48 86 L50 88 L49.5 104 L48 108 L46.5 104 Z" fill="{hair}"/>
<path d="M39 84 L44 96 M57 84 L52 96" stroke="#ffffff" stroke-opacity="0.4" stroke-width="1.5"/>
<path d="M41.5 72 H54.5 V85 C51 89 45 89 41.5 85 Z" fill="{face}"/><path d="M41.5 80 C45 83 51 83 54.5 80 V84 C51 87 45 87 41.5 84 Z" fill="{body[1]}" fill-opacity="0.25"/>
<ellipse cx="48" cy="54" rx="17" ry="21" fill="{face}"/>
<path d="M30 52 C28 34 38 26 48 26 C60 26 68 33 66 52 C64 44 62 40 58 38 C52 40 42 40 36 38 C33 42 31 46 30 52 Z" fill="{hair}"/>"""
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="96" height="120" viewBox="0 0 96 120">
<defs>
  <linearGradient id="bg" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="{bg[0]}"/><stop offset="1" stop-color="{bg[1]}"/></linearGradient>
  <radialGradient id="halo" cx="0.5" cy="0.42" r="0.55">
    <stop offset="0" stop-color="#ffffff" stop-opacity="0.55"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>
  <linearGradient id="body" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="{body[0]}"/><stop offset="1" stop-color="{body[1]}"/></linearGradient>
</defs>
<rect width="96" height="120" fill="url(#bg)"/>
<rect width="96" height="120" fill="url(#halo)"/>
{figure}
</svg>"""


def to_gif(png, gif):
    subprocess.run([CONVERT, png, "-background", "white", "-alpha", "remove", "-dither", "None", "-colors", "256", gif], check=True)


def main():
    os.makedirs(PICTURES, exist_ok=True)
    os.makedirs(os.path.join(INSTALL, "Photos"), exist_ok=True)
    render(banner_product(), os.path.join(PICTURES, "banner-product.png"), 420, 60)
    render(banner_partner(), os.path.join(PICTURES, "banner-partner.png"), 420, 60)

    with tempfile.TemporaryDirectory() as tmp:
        frames = []
        for f in range(44):
            out = os.path.join(tmp, f"f{f:02d}.png")
            render(logo_frame(f), out, 38, 22)
            frames.append(out)
        strip = os.path.join(PICTURES, "logo-strip.png")
        subprocess.run([CONVERT, *frames, "+append", "-alpha", "off", *STABLE, strip], check=True)
        to_gif(strip, os.path.join(INSTALL, "logo.gif"))

        for woman, name in ((False, "DefPhoto"), (True, "defphotof")):
            png = os.path.join(tmp, name + ".png")
            render(photo(woman), png, 96, 120)
            to_gif(png, os.path.join(INSTALL, "Photos", name + ".gif"))
            subprocess.run([CONVERT, png, *STABLE, os.path.join(PICTURES, ("photo-woman" if woman else "photo-man") + ".png")], check=True)


if __name__ == "__main__":
    main()
