#!/usr/bin/env python3
"""Writes the SVG sources of the shipped template pictures (run from this folder; then render_art.sh)."""
import math
import random

random.seed(2027)


def star4(cx, cy, r, color, opacity):
    k = r * 0.22
    return (f'<path d="M{cx},{cy-r} L{cx+k},{cy-k} L{cx+r},{cy} L{cx+k},{cy+k} L{cx},{cy+r} '
            f'L{cx-k},{cy+k} L{cx-r},{cy} L{cx-k},{cy-k} Z" fill="{color}" opacity="{opacity:.2f}"/>')


def cloud(x, y, s, flip=False):
    """A stylised auspicious cloud (xiangyun) drawn with gold strokes."""
    t = f'translate({x},{y}) scale({-s if flip else s},{s})'
    return f'''<g transform="{t}" fill="#7A0614" stroke="url(#gold)" stroke-width="6" stroke-linecap="round">
  <path d="M0,120 C-10,60 60,40 90,80 C100,20 190,10 210,70 C240,30 320,50 310,110 C360,110 370,170 320,180 L10,180 C-40,180 -40,120 0,120 Z"/>
  <path d="M70,150 C70,120 110,115 120,140 C126,158 104,170 92,160" fill="none"/>
  <path d="M190,140 C190,105 240,100 250,130 C256,150 232,162 220,150" fill="none"/>
</g>'''


def lantern(cx, top, s):
    return f'''<g transform="translate({cx},{top}) scale({s})">
  <line x1="0" y1="-400" x2="0" y2="0" stroke="#E9B949" stroke-width="3"/>
  <rect x="-34" y="0" width="68" height="20" rx="4" fill="url(#gold)"/>
  <ellipse cx="0" cy="95" rx="92" ry="80" fill="url(#lanternRed)"/>
  <g fill="none" stroke="#FFCF5A" stroke-opacity="0.55" stroke-width="3">
    <ellipse cx="0" cy="95" rx="60" ry="80"/><ellipse cx="0" cy="95" rx="26" ry="80"/>
  </g>
  <rect x="-34" y="170" width="68" height="20" rx="4" fill="url(#gold)"/>
  <text x="0" y="116" text-anchor="middle" font-family="Noto Serif CJK SC" font-weight="900" font-size="62" fill="#FFD86B">福</text>
  <g stroke="#E9B949" stroke-width="3">
    <line x1="-14" y1="190" x2="-16" y2="260"/><line x1="0" y1="190" x2="0" y2="270"/><line x1="14" y1="190" x2="16" y2="260"/>
  </g>
  <circle cx="0" cy="196" r="9" fill="url(#gold)"/>
</g>'''


def red_background():
    w, h = 1920, 1080
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">',
           '''<defs>
  <radialGradient id="bg" cx="50%" cy="40%" r="75%">
    <stop offset="0" stop-color="#E0262F"/><stop offset="0.45" stop-color="#B0101F"/><stop offset="1" stop-color="#4A020C"/>
  </radialGradient>
  <linearGradient id="gold" x1="0" y1="0" x2="1" y2="1">
    <stop offset="0" stop-color="#FFF1B8"/><stop offset="0.45" stop-color="#F2C14E"/><stop offset="1" stop-color="#B9832A"/>
  </linearGradient>
  <linearGradient id="goldH" x1="0" y1="0" x2="1" y2="0">
    <stop offset="0" stop-color="#F2C14E" stop-opacity="0"/><stop offset="0.5" stop-color="#FFE7A0"/><stop offset="1" stop-color="#F2C14E" stop-opacity="0"/>
  </linearGradient>
  <radialGradient id="lanternRed" cx="40%" cy="35%" r="70%">
    <stop offset="0" stop-color="#FF5A4A"/><stop offset="0.6" stop-color="#D4141F"/><stop offset="1" stop-color="#7E0410"/>
  </radialGradient>
  <radialGradient id="glow" cx="50%" cy="50%" r="50%">
    <stop offset="0" stop-color="#FFD86B" stop-opacity="0.35"/><stop offset="1" stop-color="#FFD86B" stop-opacity="0"/>
  </radialGradient>
  <linearGradient id="floor" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#3A0008" stop-opacity="0"/><stop offset="1" stop-color="#2A0006" stop-opacity="0.75"/>
  </linearGradient>
  <filter id="blur"><feGaussianBlur stdDeviation="6"/></filter>
  <filter id="softblur"><feGaussianBlur stdDeviation="2"/></filter>
</defs>''',
           f'<rect width="{w}" height="{h}" fill="url(#bg)"/>']
    # light rays from above the title
    rays = []
    for i in range(28):
        a = -math.pi / 2 + (i - 13.5) * 0.075
        a1, a2 = a - 0.012, a + 0.012
        L = 2200
        x0, y0 = 960, -160
        rays.append(f'<path d="M{x0},{y0} L{x0 + L*math.cos(a1):.0f},{y0 - L*math.sin(a1) * -1:.0f} '
                    f'L{x0 + L*math.cos(a2):.0f},{y0 - L*math.sin(a2) * -1:.0f} Z" fill="#FFE29A" opacity="{0.035 + 0.03*(i%3==0):.3f}"/>')
    out.append('<g filter="url(#softblur)">' + ''.join(rays) + '</g>')
    # soft glow where the title sits
    out.append('<ellipse cx="960" cy="150" rx="820" ry="190" fill="url(#glow)"/>')
    # concentric auspicious rings behind the draw area
    out.append('<g fill="none" stroke="#FFD86B" stroke-opacity="0.07">' +
               ''.join(f'<circle cx="1200" cy="590" r="{r}" stroke-width="{2 if r % 120 else 4}"/>' for r in range(120, 900, 60)) +
               '</g>')
    # bokeh
    for _ in range(60):
        x, y, r = random.uniform(0, w), random.uniform(0, h), random.uniform(6, 34)
        out.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r:.0f}" fill="#FFD86B" opacity="{random.uniform(0.04, 0.12):.2f}" filter="url(#blur)"/>')
    # sparkles
    for _ in range(70):
        x, y = random.uniform(40, w - 40), random.uniform(40, h - 40)
        if 560 < x < 1820 and 270 < y < 900:
            continue
        out.append(star4(round(x), round(y), round(random.uniform(4, 14)), '#FFE9A8', random.uniform(0.35, 0.9)))
    # bottom floor shade and gold wave band
    out.append(f'<rect y="{h-300}" width="{w}" height="300" fill="url(#floor)"/>')
    out.append('<path d="M0,1040 C320,1000 640,1060 960,1030 C1280,1000 1600,1060 1920,1020 L1920,1080 L0,1080 Z" fill="#7A0614"/>')
    out.append('<path d="M0,1040 C320,1000 640,1060 960,1030 C1280,1000 1600,1060 1920,1020" fill="none" stroke="url(#gold)" stroke-width="4"/>')
    # clouds in the lower corners
    out.append(cloud(-60, 900, 1.0))
    out.append(cloud(1980, 900, 1.0, flip=True))
    # lanterns
    out.append(lantern(150, 40, 1.0))
    out.append(lantern(1770, 40, 1.0))
    out.append(lantern(300, -40, 0.7))
    out.append(lantern(1620, -40, 0.7))
    # ornamental divider under the subtitle
    out.append('<rect x="560" y="236" width="800" height="3" fill="url(#goldH)"/>')
    out.append('<g transform="translate(960,237)"><path d="M-26,0 L0,-14 L26,0 L0,14 Z" fill="url(#gold)"/>'
               '<circle cx="-46" cy="0" r="5" fill="#FFD86B"/><circle cx="46" cy="0" r="5" fill="#FFD86B"/></g>')
    # double gold frame
    out.append(f'<rect x="22" y="22" width="{w-44}" height="{h-44}" rx="18" fill="none" stroke="url(#gold)" stroke-width="4"/>')
    out.append(f'<rect x="34" y="34" width="{w-68}" height="{h-68}" rx="12" fill="none" stroke="#F2C14E" stroke-opacity="0.5" stroke-width="1.5"/>')
    for cx, cy, sx, sy in ((22, 22, 1, 1), (w - 22, 22, -1, 1), (22, h - 22, 1, -1), (w - 22, h - 22, -1, -1)):
        out.append(f'<g transform="translate({cx},{cy}) scale({sx},{sy})"><path d="M0,70 L0,0 L70,0" fill="none" stroke="url(#gold)" stroke-width="9"/>'
                   f'<circle cx="24" cy="24" r="7" fill="url(#gold)"/></g>')
    out.append('</svg>')
    return '\n'.join(out)


def blue_background():
    w, h = 1024, 768
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">',
           '''<defs>
  <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#030B24"/><stop offset="0.55" stop-color="#0A1F4E"/><stop offset="1" stop-color="#15306E"/>
  </linearGradient>
  <radialGradient id="nebula" cx="70%" cy="30%" r="60%">
    <stop offset="0" stop-color="#4E6FD8" stop-opacity="0.45"/><stop offset="0.5" stop-color="#2A3F94" stop-opacity="0.18"/><stop offset="1" stop-color="#0A1F4E" stop-opacity="0"/>
  </radialGradient>
  <radialGradient id="nebula2" cx="15%" cy="80%" r="50%">
    <stop offset="0" stop-color="#7A5CD6" stop-opacity="0.28"/><stop offset="1" stop-color="#0A1F4E" stop-opacity="0"/>
  </radialGradient>
  <radialGradient id="moon" cx="40%" cy="40%" r="60%">
    <stop offset="0" stop-color="#FFFFFF"/><stop offset="0.7" stop-color="#DCE6FF"/><stop offset="1" stop-color="#AFC2F2"/>
  </radialGradient>
  <radialGradient id="moonGlow" cx="50%" cy="50%" r="50%">
    <stop offset="0" stop-color="#CFE0FF" stop-opacity="0.45"/><stop offset="1" stop-color="#CFE0FF" stop-opacity="0"/>
  </radialGradient>
  <linearGradient id="silverH" x1="0" y1="0" x2="1" y2="0">
    <stop offset="0" stop-color="#DDE6FF" stop-opacity="0"/><stop offset="0.5" stop-color="#F4F7FF"/><stop offset="1" stop-color="#DDE6FF" stop-opacity="0"/>
  </linearGradient>
  <linearGradient id="hill" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#0B1838"/><stop offset="1" stop-color="#040A1C"/>
  </linearGradient>
  <filter id="blur"><feGaussianBlur stdDeviation="3"/></filter>
</defs>''',
           f'<rect width="{w}" height="{h}" fill="url(#sky)"/>',
           f'<rect width="{w}" height="{h}" fill="url(#nebula)"/>',
           f'<rect width="{w}" height="{h}" fill="url(#nebula2)"/>']
    # milky way band
    for _ in range(900):
        t = random.uniform(0, 1)
        x = t * w
        y = 520 - t * 420 + random.gauss(0, 38)
        out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{random.uniform(0.4, 1.3):.2f}" fill="#FFFFFF" opacity="{random.uniform(0.15, 0.6):.2f}"/>')
    # stars
    for _ in range(260):
        x, y = random.uniform(0, w), random.uniform(0, h * 0.85)
        out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{random.uniform(0.5, 1.8):.2f}" fill="#FFFFFF" opacity="{random.uniform(0.3, 0.95):.2f}"/>')
    for _ in range(26):
        x, y = random.uniform(20, w - 20), random.uniform(20, h * 0.8)
        if 280 < x < 1000 and 150 < y < 600:
            continue
        out.append(star4(round(x), round(y), round(random.uniform(4, 10)), '#F4F7FF', random.uniform(0.6, 1.0)))
    # constellation lines
    pts = [(70, 120), (130, 90), (190, 130), (240, 100), (215, 170)]
    out.append('<polyline points="' + ' '.join(f'{x},{y}' for x, y in pts) + '" fill="none" stroke="#CFE0FF" stroke-opacity="0.35" stroke-width="1"/>')
    out.extend(f'<circle cx="{x}" cy="{y}" r="2.6" fill="#F4F7FF"/>' for x, y in pts)
    # moon with glow
    out.append('<circle cx="905" cy="105" r="120" fill="url(#moonGlow)"/>')
    out.append('<circle cx="905" cy="105" r="44" fill="url(#moon)"/>')
    out.append('<circle cx="890" cy="95" r="8" fill="#B8C8F0" opacity="0.5"/><circle cx="918" cy="122" r="5" fill="#B8C8F0" opacity="0.45"/>')
    # silver arcs
    out.append('<g fill="none" stroke="#DDE6FF" stroke-opacity="0.18">' +
               ''.join(f'<ellipse cx="512" cy="900" rx="{r}" ry="{r*0.55:.0f}" stroke-width="1.2"/>' for r in range(520, 900, 70)) + '</g>')
    # hills and city glow at the bottom
    out.append('<path d="M0,700 C150,660 260,690 400,672 C560,650 700,700 840,676 C930,662 990,672 1024,680 L1024,768 L0,768 Z" fill="url(#hill)"/>')
    out.append('<path d="M0,700 C150,660 260,690 400,672 C560,650 700,700 840,676 C930,662 990,672 1024,680" fill="none" stroke="#9FB6F0" stroke-opacity="0.5" stroke-width="1.5"/>')
    # divider under the subtitle
    out.append('<rect x="262" y="140" width="500" height="2" fill="url(#silverH)"/>')
    out.append(star4(512, 141, 9, '#F4F7FF', 0.95))
    # thin silver frame
    out.append(f'<rect x="12" y="12" width="{w-24}" height="{h-24}" rx="10" fill="none" stroke="#DDE6FF" stroke-opacity="0.55" stroke-width="1.5"/>')
    out.append('</svg>')
    return '\n'.join(out)


def gift(primary, ribbon, shine):
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400" viewBox="0 0 400 400">
<defs>
  <linearGradient id="box" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{primary[0]}"/><stop offset="1" stop-color="{primary[1]}"/></linearGradient>
  <linearGradient id="rib" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{ribbon[0]}"/><stop offset="0.5" stop-color="{ribbon[1]}"/><stop offset="1" stop-color="{ribbon[2]}"/></linearGradient>
  <radialGradient id="halo" cx="50%" cy="55%" r="50%"><stop offset="0" stop-color="{shine}" stop-opacity="0.55"/><stop offset="1" stop-color="{shine}" stop-opacity="0"/></radialGradient>
</defs>
<circle cx="200" cy="205" r="190" fill="url(#halo)"/>
<rect x="70" y="180" width="260" height="180" rx="10" fill="url(#box)"/>
<rect x="55" y="140" width="290" height="60" rx="10" fill="url(#box)" stroke="{ribbon[2]}" stroke-opacity="0.4" stroke-width="2"/>
<rect x="178" y="140" width="44" height="220" fill="url(#rib)"/>
<path d="M200,140 C150,60 80,80 110,130 C125,150 170,145 200,140 Z" fill="url(#rib)"/>
<path d="M200,140 C250,60 320,80 290,130 C275,150 230,145 200,140 Z" fill="url(#rib)"/>
<circle cx="200" cy="140" r="18" fill="url(#rib)"/>
<path d="M90,200 L90,340" stroke="#FFFFFF" stroke-opacity="0.25" stroke-width="8" stroke-linecap="round"/>
<path d="M330,60 l6,16 l16,6 l-16,6 l-6,16 l-6,-16 l-16,-6 l16,-6 Z" fill="#FFFFFF" opacity="0.9"/>
<path d="M70,90 l4,10 l10,4 l-10,4 l-4,10 l-4,-10 l-10,-4 l10,-4 Z" fill="#FFFFFF" opacity="0.8"/>
</svg>'''


files = {
    'red_background.svg': red_background(),
    'blue_background.svg': blue_background(),
    'red_gift.svg': gift(('#E3262F', '#8E0A16'), ('#FFF1B8', '#F2C14E', '#B9832A'), '#FFD86B'),
    'blue_gift.svg': gift(('#3A5BC7', '#14296B'), ('#FFFFFF', '#DDE6FF', '#9FB0D8'), '#BFD2FF'),
}
for name, text in files.items():
    with open(name, 'w', encoding='utf-8') as f:
        f.write(text)
