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


def prize_frame(inner):
    """A demo prize picture: golden rays and a warm halo behind the prize, sparkles around it."""
    rays = []
    for i in range(16):
        a = math.radians(i * 22.5)
        b = math.radians(i * 22.5 + 7)
        rays.append(f'<path d="M200,205 L{200 + 195 * math.cos(a):.1f},{205 + 195 * math.sin(a):.1f} '
                    f'L{200 + 195 * math.cos(b):.1f},{205 + 195 * math.sin(b):.1f} Z"/>')
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400" viewBox="0 0 400 400">
<defs>
  <radialGradient id="halo" gradientUnits="userSpaceOnUse" cx="200" cy="205" r="195"><stop offset="0" stop-color="#FFE9A0" stop-opacity="0.75"/><stop offset="0.55" stop-color="#FFC94A" stop-opacity="0.35"/><stop offset="1" stop-color="#FFC94A" stop-opacity="0"/></radialGradient>
  <radialGradient id="rayFade" gradientUnits="userSpaceOnUse" cx="200" cy="205" r="195"><stop offset="0" stop-color="#FFF4C2" stop-opacity="0.7"/><stop offset="1" stop-color="#FFD86B" stop-opacity="0"/></radialGradient>
  <linearGradient id="gold" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#FFF1B8"/><stop offset="0.45" stop-color="#F2C14E"/><stop offset="1" stop-color="#B9832A"/></linearGradient>
  <linearGradient id="goldV" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFF1B8"/><stop offset="0.5" stop-color="#F2C14E"/><stop offset="1" stop-color="#A8741E"/></linearGradient>
  <linearGradient id="red" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#8E0A16"/><stop offset="0.35" stop-color="#E3262F"/><stop offset="0.6" stop-color="#F2414A"/><stop offset="1" stop-color="#7E0410"/></linearGradient>
  <linearGradient id="dark" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#3A2A2A"/><stop offset="1" stop-color="#0E0808"/></linearGradient>
  <linearGradient id="screen" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#FF6A4D"/><stop offset="0.5" stop-color="#C8102E"/><stop offset="1" stop-color="#5E0612"/></linearGradient>
</defs>
<circle cx="200" cy="205" r="195" fill="url(#halo)"/>
<g fill="url(#rayFade)">{"".join(rays)}</g>
{inner}
<path d="M336,58 l6,16 l16,6 l-16,6 l-6,16 l-6,-16 l-16,-6 l16,-6 Z" fill="#FFFFFF" opacity="0.95"/>
<path d="M62,96 l4,10 l10,4 l-10,4 l-4,10 l-4,-10 l-10,-4 l10,-4 Z" fill="#FFF4C2" opacity="0.9"/>
<path d="M346,300 l4,10 l10,4 l-10,4 l-4,10 l-4,-10 l-10,-4 l10,-4 Z" fill="#FFF4C2" opacity="0.85"/>
<path d="M52,318 l3,8 l8,3 l-8,3 l-3,8 l-3,-8 l-8,-3 l8,-3 Z" fill="#FFFFFF" opacity="0.8"/>
</svg>'''


def thermos():
    return prize_frame('''<ellipse cx="200" cy="352" rx="78" ry="12" fill="#000000" opacity="0.25"/>
<rect x="140" y="64" width="120" height="44" rx="14" fill="url(#goldV)"/>
<rect x="148" y="72" width="104" height="8" rx="4" fill="#FFFFFF" opacity="0.45"/>
<rect x="134" y="104" width="132" height="16" rx="6" fill="#7E0410"/>
<path d="M136,120 L264,120 L270,330 Q270,350 250,350 L150,350 Q130,350 130,330 Z" fill="url(#red)"/>
<rect x="131" y="150" width="138" height="12" fill="url(#gold)"/>
<rect x="131" y="306" width="139" height="12" fill="url(#gold)"/>
<circle cx="200" cy="234" r="44" fill="#FFD86B"/>
<circle cx="200" cy="234" r="38" fill="#C8102E" stroke="#FFF1B8" stroke-width="3"/>
<text x="200" y="254" text-anchor="middle" font-family="Noto Serif CJK SC" font-weight="900" font-size="54" fill="#FFD86B">福</text>
<path d="M150,130 L150,300" stroke="#FFFFFF" stroke-opacity="0.3" stroke-width="8" stroke-linecap="round"/>
<path d="M178,50 C166,36 190,26 178,10" fill="none" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="5" stroke-linecap="round"/>
<path d="M222,50 C210,36 234,26 222,10" fill="none" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="5" stroke-linecap="round"/>''')


def headphones():
    return prize_frame('''<ellipse cx="200" cy="344" rx="120" ry="12" fill="#000000" opacity="0.25"/>
<path d="M92,232 C92,110 308,110 308,232" fill="none" stroke="url(#goldV)" stroke-width="26" stroke-linecap="round"/>
<path d="M100,226 C104,128 296,128 300,226" fill="none" stroke="#FFFFFF" stroke-opacity="0.35" stroke-width="5" stroke-linecap="round"/>
<rect x="64" y="214" width="78" height="124" rx="34" fill="url(#red)" stroke="url(#gold)" stroke-width="6"/>
<rect x="258" y="214" width="78" height="124" rx="34" fill="url(#red)" stroke="url(#gold)" stroke-width="6"/>
<rect x="124" y="228" width="26" height="96" rx="12" fill="#3A0A0E"/>
<rect x="250" y="228" width="26" height="96" rx="12" fill="#3A0A0E"/>
<circle cx="103" cy="276" r="18" fill="url(#gold)"/>
<circle cx="297" cy="276" r="18" fill="url(#gold)"/>
<path d="M80,236 L80,310" stroke="#FFFFFF" stroke-opacity="0.3" stroke-width="7" stroke-linecap="round"/>
<g fill="url(#gold)" transform="translate(0,-52)">
  <path d="M186,150 l0,-60 l44,-12 l0,58" fill="none" stroke="url(#gold)" stroke-width="7"/>
  <ellipse cx="178" cy="152" rx="14" ry="10"/><ellipse cx="222" cy="138" rx="14" ry="10"/>
</g>''')


def tablet():
    return prize_frame('''<ellipse cx="200" cy="352" rx="110" ry="12" fill="#000000" opacity="0.25"/>
<g transform="rotate(-8 200 210)">
  <rect x="92" y="70" width="216" height="284" rx="22" fill="url(#gold)"/>
  <rect x="100" y="78" width="200" height="268" rx="16" fill="url(#dark)"/>
  <rect x="112" y="96" width="176" height="232" rx="6" fill="url(#screen)"/>
  <circle cx="200" cy="87" r="3.5" fill="#555555"/>
  <circle cx="200" cy="196" r="52" fill="#FFD86B" opacity="0.25"/>
  <path d="M200,150 L212,184 L248,184 L219,205 L230,240 L200,219 L170,240 L181,205 L152,184 L188,184 Z" fill="url(#gold)"/>
  <rect x="140" y="262" width="120" height="12" rx="6" fill="#FFE9A0" opacity="0.8"/>
  <rect x="160" y="284" width="80" height="10" rx="5" fill="#FFE9A0" opacity="0.55"/>
  <path d="M112,96 L200,96 L112,200 Z" fill="#FFFFFF" opacity="0.12"/>
</g>''')


files = {
    'red_background.svg': red_background(),
    'blue_background.svg': blue_background(),
    'red_gift.svg': gift(('#E3262F', '#8E0A16'), ('#FFF1B8', '#F2C14E', '#B9832A'), '#FFD86B'),
    'blue_gift.svg': gift(('#3A5BC7', '#14296B'), ('#FFFFFF', '#DDE6FF', '#9FB0D8'), '#BFD2FF'),
    'prize_thermos.svg': thermos(),
    'prize_headphones.svg': headphones(),
    'prize_tablet.svg': tablet(),
}
for name, text in files.items():
    with open(name, 'w', encoding='utf-8') as f:
        f.write(text)
