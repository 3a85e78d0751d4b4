#!/usr/bin/env python3
"""Draws the compiled-in bitmaps of the icon registry and writes them as C++.

Each name is a simple glyph (a page, a folder, a tree, a tag ...) with a
short label; the suffix gives the state: _a active (reversed), _i inactive
(stippled), _u and none plain. Every glyph is drawn in unit coordinates and
rasterised per size, so all sizes of a name show the same picture.

Usage: gen_bitmaps.py OUTPUT.cpp   (the output is committed; rerun after edits)
"""
import math
import sys

# Name and sizes, in the order of the table the library exports.
BITMAPS = [
    ('all_versions_v', (32,)), ('audio', (40,)), ('audio2', (40,)), ('block', (40,)),
    ('browser_button', (20,)), ('c', (20, 32, 40)), ('c_a', (32, 40)), ('char', (40,)),
    ('ci_a', (24, 32)), ('ci_i', (24, 32)), ('ci_u', (24, 32)), ('bildor_a', (24, 32)),
    ('bildor_i', (32,)), ('bildor_tgt_a', (32,)), ('bildor_tgt_i', (32,)), ('bildor_tgt_u', (32,)),
    ('bildor_u', (24, 32)), ('co_a', (24, 32)), ('co_i', (24, 32)), ('co_u', (24, 32)),
    ('core', (40,)), ('core_a', (40,)), ('csh', (32, 40)), ('csh_a', (32, 40)),
    ('decwrite', (40,)), ('delete_file_a', (32,)), ('delete_file_i', (32,)),
    ('delete_file_u', (32,)), ('describe_a', (24, 32)), ('describe_i', (24, 32)),
    ('describe_u', (24, 32)), ('dev', (40,)), ('dhtree_i', (24, 32)), ('dhtree_u', (24, 32)),
    ('diff_a', (24, 32)), ('diff_i', (24, 32)), ('diff_u', (24, 32)), ('exec', (20, 40)),
    ('exec_a', (40,)), ('file', (20, 32, 40)), ('file_a', (32, 40)), ('file_d_own_a', (32,)),
    ('file_d_own_u', (32,)), ('file_d_rule_a', (32,)), ('file_d_rule_u', (32,)),
    ('file_d_time_a', (32,)), ('file_d_time_u', (32,)), ('file_d_type_a', (32,)),
    ('file_d_type_u', (32,)), ('file_d_ver_a', (32,)), ('file_d_ver_u', (32,)),
    ('file_s_co_a', (32,)), ('file_s_co_u', (32,)), ('file_s_rule_a', (32,)),
    ('file_s_rule_u', (32,)), ('file_s_time_a', (32,)), ('file_s_time_u', (32,)),
    ('file_s_type', (32,)), ('file_s_type_a', (32,)), ('file_s_type_u', (32,)),
    ('file_tg_a', (24, 32)), ('file_tg_u', (24, 32)), ('fold', (20, 32, 40)), ('fold_a', (32, 40)),
    ('frame', (40,)), ('frame_book', (40,)), ('frame_dict', (40,)), ('frame_font', (40,)),
    ('frame_mif', (40,)), ('frame_mml', (40,)), ('h', (20, 32, 40)), ('h_a', (32, 40)),
    ('htree_expand_a', (24, 32)), ('htree_expand_i', (24, 32)), ('htree_expand_u', (24, 32)),
    ('htree_prune_a', (24, 32)), ('htree_prune_i', (24, 32)), ('htree_prune_u', (24, 32)),
    ('htree_root_a', (24, 32)), ('htree_root_i', (24, 32)), ('htree_root_u', (24, 32)),
    ('ihtree_i', (32,)), ('ihtree_u', (24, 32)), ('info_u', (32,)), ('keyboard_a', (32,)),
    ('keyboard_u', (24, 32)), ('ksh', (40,)), ('lib', (32, 40)), ('lib1', (40,)),
    ('lib_a', (32, 40)), ('make', (32, 40)), ('make_a', (32, 40)), ('merge_a', (24, 32)),
    ('merge_i', (24, 32)), ('merge_u', (24, 32)), ('metatype_d_active_a', (24, 32)),
    ('metatype_d_active_u', (24, 32)), ('metatype_d_lock_a', (24, 32)),
    ('metatype_d_lock_u', (24, 32)), ('metatype_d_obs_a', (24, 32)),
    ('metatype_d_obs_u', (24, 32)), ('metatype_t_attr_a', (32,)), ('metatype_t_attr_u', (32,)),
    ('metatype_t_branch_a', (32,)), ('metatype_t_branch_u', (32,)),
    ('metatype_t_element_a', (32,)), ('metatype_t_element_u', (32,)),
    ('metatype_t_hlink_a', (32,)), ('metatype_t_hlink_u', (32,)), ('metatype_t_label_a', (32,)),
    ('metatype_t_label_u', (32,)), ('metatype_t_trigger_a', (32,)),
    ('metatype_t_trigger_u', (32,)), ('o', (20, 32, 40)), ('o_a', (32, 40)), ('pipe', (40,)),
    ('ps', (40,)), ('sh', (32, 40)), ('sh_a', (24, 32, 40)), ('sh_i', (24, 32)),
    ('sh_u', (24, 32)), ('shlib', (40,)), ('sock', (40,)), ('sock2', (40,)), ('text', (32, 40)),
    ('text_a', (32, 40)), ('unco_a', (24, 32)), ('unco_i', (24, 32)), ('unco_u', (24, 32)),
    ('vtree_a', (24, 32)), ('vtree_d_all_lab_a', (24, 32)), ('vtree_d_all_lab_u', (24, 32)),
    ('vtree_d_all_ver_a', (24, 32)), ('vtree_d_all_ver_u', (24, 32)), ('vtree_d_co_a', (24, 32)),
    ('vtree_d_co_u', (24, 32)), ('vtree_d_merge_a', (24, 32)), ('vtree_d_merge_u', (24, 32)),
    ('vtree_i', (24, 32)), ('vtree_tg_a', (24, 32)), ('vtree_tg_u', (24, 32)),
    ('vtree_u', (24, 32)), ('xtarsel', (50,)), ('xvergle', (50,)),
]

# 3x5 capitals for labels.
FONT = {
    'A': ['010', '101', '111', '101', '101'], 'B': ['110', '101', '110', '101', '110'],
    'C': ['011', '100', '100', '100', '011'], 'D': ['110', '101', '101', '101', '110'],
    'E': ['111', '100', '110', '100', '111'], 'F': ['111', '100', '110', '100', '100'],
    'G': ['011', '100', '101', '101', '011'], 'H': ['101', '101', '111', '101', '101'],
    'I': ['111', '010', '010', '010', '111'], 'J': ['001', '001', '001', '101', '010'],
    'K': ['101', '101', '110', '101', '101'], 'L': ['100', '100', '100', '100', '111'],
    'M': ['101', '111', '111', '101', '101'], 'N': ['110', '101', '101', '101', '101'],
    'O': ['010', '101', '101', '101', '010'], 'P': ['110', '101', '110', '100', '100'],
    'Q': ['010', '101', '101', '110', '011'], 'R': ['110', '101', '110', '101', '101'],
    'S': ['011', '100', '010', '001', '110'], 'T': ['111', '010', '010', '010', '010'],
    'U': ['101', '101', '101', '101', '111'], 'V': ['101', '101', '101', '101', '010'],
    'W': ['101', '101', '111', '111', '101'], 'X': ['101', '101', '010', '101', '101'],
    'Y': ['101', '101', '010', '010', '010'], 'Z': ['111', '001', '010', '100', '111'],
    '2': ['110', '001', '010', '100', '111'], '1': ['010', '110', '010', '010', '111'],
}


class Canvas:
    def __init__(self, n):
        self.n = n
        self.px = [[False] * n for _ in range(n)]
        self.half = 0.5 if n < 36 else 1.0  # half a stroke, in pixels

    def _each(self, inside):
        n = self.n
        for y in range(n):
            for x in range(n):
                if inside(x + 0.5, y + 0.5):
                    self.px[y][x] = True

    def line(self, x0, y0, x1, y1, w=1.0):
        n, half = self.n, self.half * w
        # Ends on pixel centres, so straight strokes stay crisp.
        ax, ay, bx, by = (math.floor(v * n) + 0.5 for v in (x0, y0, x1, y1))
        dx, dy = bx - ax, by - ay
        ll = dx * dx + dy * dy

        def inside(px, py):
            k = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / ll))
            cx, cy = ax + k * dx, ay + k * dy
            return (px - cx) ** 2 + (py - cy) ** 2 <= half * half + 1e-6
        self._each(inside)

    def poly(self, pts, fill=False, w=1.0):
        if not fill:
            for i in range(len(pts)):
                a, b = pts[i], pts[(i + 1) % len(pts)]
                self.line(a[0], a[1], b[0], b[1], w)
            return
        n = self.n
        p = [(x * n, y * n) for x, y in pts]

        def inside(px, py):
            c = False
            for i in range(len(p)):
                (xa, ya), (xb, yb) = p[i], p[i - 1]
                if (ya > py) != (yb > py) and px < (xb - xa) * (py - ya) / (yb - ya) + xa:
                    c = not c
            return c
        self._each(inside)

    def rect(self, x0, y0, x1, y1, fill=False, w=1.0):
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], fill, w)

    def circle(self, cx, cy, r, fill=False, w=1.0):
        n = self.n
        c, rr, half = (cx * n, cy * n), r * n, self.half * w

        def inside(px, py):
            d = math.hypot(px - c[0], py - c[1])
            return d <= rr if fill else abs(d - rr) <= half + 0.2
        self._each(inside)

    def clear_rect(self, x0, y0, x1, y1):
        n = self.n
        for y in range(max(0, int(y0 * n)), min(n, int(math.ceil(y1 * n)))):
            for x in range(max(0, int(x0 * n)), min(n, int(math.ceil(x1 * n)))):
                self.px[y][x] = False

    def text(self, s, cx, cy, h):
        """Label s centred on (cx, cy), at most h high, fitted to the width."""
        n = self.n
        cols = 4 * len(s) - 1
        scale = max(1, min(int(h * n / 5), int(0.8 * n / cols)))
        w, hh = cols * scale, 5 * scale
        x0, y0 = int(round(cx * n - w / 2.0)), int(round(cy * n - hh / 2.0))
        for i, ch in enumerate(s):
            rows = FONT[ch]
            for r in range(5):
                for k in range(3):
                    if rows[r][k] == '1':
                        for yy in range(scale):
                            for xx in range(scale):
                                X, Y = x0 + (4 * i + k) * scale + xx, y0 + r * scale + yy
                                if 0 <= X < n and 0 <= Y < n:
                                    self.px[Y][X] = True


# Base pictures.
def page(c, label=None):
    c.poly([(0.2, 0.06), (0.64, 0.06), (0.8, 0.22), (0.8, 0.94), (0.2, 0.94)])
    c.poly([(0.64, 0.06), (0.64, 0.22), (0.8, 0.22)])
    if label:
        c.text(label, 0.5, 0.62, 0.3)


def text_lines(c):
    page(c)
    for y in (0.38, 0.52, 0.66, 0.8):
        c.line(0.3, y, 0.7, y)


def folder(c):
    c.poly([(0.08, 0.22), (0.38, 0.22), (0.46, 0.32), (0.92, 0.32), (0.92, 0.84), (0.08, 0.84)])
    c.line(0.08, 0.42, 0.92, 0.42)


def books(c, count=3):
    for i in range(count):
        x = 0.18 + i * 0.24 if count > 1 else 0.36
        c.rect(x, 0.14, x + 0.2, 0.86)
        c.line(x + 0.04, 0.3, x + 0.16, 0.3)
    c.line(0.1, 0.9, 0.9, 0.9)


def arrow(c, x0, y0, x1, y1):
    c.line(x0, y0, x1, y1, 1.4)
    a = math.atan2(y1 - y0, x1 - x0)
    for d in (2.6, -2.6):
        c.line(x1, y1, x1 + 0.22 * math.cos(a + d), y1 + 0.22 * math.sin(a + d), 1.4)


def tray(c):
    c.poly([(0.1, 0.62), (0.1, 0.9), (0.9, 0.9), (0.9, 0.62)])
    c.line(0.1, 0.62, 0.3, 0.62)
    c.line(0.7, 0.62, 0.9, 0.62)


def tree(c, inverted=False):
    nodes = [(0.5, 0.16), (0.24, 0.5), (0.76, 0.5), (0.24, 0.84), (0.56, 0.84)]
    if inverted:
        nodes = [(x, 1.0 - y) for x, y in nodes]
    for a, b in ((0, 1), (0, 2), (1, 3), (1, 4)):
        c.line(nodes[a][0], nodes[a][1], nodes[b][0], nodes[b][1])
    for x, y in nodes:
        c.rect(x - 0.09, y - 0.07, x + 0.09, y + 0.07, fill=True)


def vtree(c):
    c.line(0.34, 0.14, 0.34, 0.86)
    c.line(0.34, 0.38, 0.7, 0.56)
    for x, y in ((0.34, 0.14), (0.34, 0.5), (0.34, 0.86), (0.7, 0.56)):
        c.circle(x, y, 0.08, fill=True)


def tag(c, label=None):
    c.poly([(0.1, 0.3), (0.62, 0.3), (0.9, 0.5), (0.62, 0.7), (0.1, 0.7)])
    c.circle(0.7, 0.5, 0.04, fill=True)
    if label:
        c.text(label, 0.36, 0.5, 0.3)


def note(c, x):
    c.circle(x, 0.76, 0.1, fill=True)
    c.line(x + 0.09, 0.76, x + 0.09, 0.16)


def star(c):
    pts = []
    for i in range(16):
        r = 0.42 if i % 2 == 0 else 0.2
        a = i * math.pi / 8
        pts.append((0.5 + r * math.cos(a), 0.5 + r * math.sin(a)))
    c.poly(pts, fill=True)


def magnifier(c):
    c.circle(0.42, 0.42, 0.24)
    c.line(0.6, 0.6, 0.86, 0.86, 2.0)


def cross(c, x0=0.25, y0=0.25, x1=0.75, y1=0.75):
    c.line(x0, y0, x1, y1, 1.4)
    c.line(x1, y0, x0, y1, 1.4)


def box(c, label):
    c.rect(0.14, 0.2, 0.86, 0.8)
    c.text(label, 0.5, 0.5, 0.34)


def chip(c):
    c.rect(0.26, 0.2, 0.74, 0.8, fill=True)
    for i in range(4):
        y = 0.28 + i * 0.15
        c.line(0.1, y, 0.26, y)
        c.line(0.74, y, 0.9, y)


def frame(c, label=None):
    c.rect(0.08, 0.12, 0.92, 0.88)
    c.rect(0.16, 0.2, 0.84, 0.8)
    if label:
        c.text(label, 0.5, 0.5, 0.3)


def steps(c):
    c.rect(0.1, 0.62, 0.4, 0.9, fill=True)
    c.rect(0.4, 0.4, 0.66, 0.9, fill=True)
    c.rect(0.66, 0.16, 0.9, 0.9, fill=True)


def target(c, cx=0.5, cy=0.5, r=0.4):
    c.circle(cx, cy, r)
    c.circle(cx, cy, r / 2)
    c.circle(cx, cy, r / 8 + 0.02, fill=True)


def clock(c):
    c.circle(0.5, 0.5, 0.36)
    c.line(0.5, 0.5, 0.5, 0.26)
    c.line(0.5, 0.5, 0.68, 0.6)


def small_corner_mark(c, kind):
    """A small mark in the lower right: the variant of a family."""
    if kind == 'sort':
        c.poly([(0.62, 0.72), (0.94, 0.72), (0.78, 0.96)], fill=True)
    elif kind == 'tag':
        c.poly([(0.56, 0.7), (0.82, 0.7), (0.96, 0.83), (0.82, 0.96), (0.56, 0.96)], fill=True)


def draw_stem(c, stem):
    labels = {'c': 'C', 'h': 'H', 'o': 'O', 'sh': 'SH', 'csh': 'CSH', 'ksh': 'KSH',
              'make': 'MK', 'ps': 'PS', 'decwrite': 'DW', 'file': None}
    if stem in labels:
        page(c, labels[stem])
    elif stem == 'text':
        text_lines(c)
    elif stem == 'fold':
        folder(c)
    elif stem == 'lib':
        books(c, 3)
    elif stem == 'lib1':
        books(c, 1)
    elif stem == 'shlib':
        books(c, 2)
        c.text('S', 0.82, 0.2, 0.2)
    elif stem == 'exec':
        c.rect(0.1, 0.1, 0.9, 0.9)
        c.poly([(0.34, 0.26), (0.74, 0.5), (0.34, 0.74)], fill=True)
    elif stem == 'core':
        star(c)
    elif stem == 'audio':
        note(c, 0.42)
    elif stem == 'audio2':
        note(c, 0.26)
        note(c, 0.62)
        c.line(0.35, 0.16, 0.71, 0.16, 2.0)
    elif stem == 'block':
        box(c, 'B')
    elif stem == 'char':
        box(c, 'CH')
    elif stem == 'dev':
        chip(c)
    elif stem == 'pipe':
        c.rect(0.1, 0.36, 0.72, 0.64)
        c.rect(0.72, 0.28, 0.9, 0.72, fill=True)
    elif stem == 'sock':
        c.circle(0.5, 0.5, 0.38)
        c.rect(0.36, 0.36, 0.42, 0.56, fill=True)
        c.rect(0.58, 0.36, 0.64, 0.56, fill=True)
    elif stem == 'sock2':
        c.circle(0.32, 0.5, 0.24)
        c.circle(0.68, 0.5, 0.24)
    elif stem.startswith('frame'):
        sub = stem[6:]
        frame(c, {'': None, 'book': 'BK', 'dict': 'DI', 'font': 'FT', 'mif': 'MIF',
                  'mml': 'MML'}[sub])
    elif stem == 'browser_button':
        c.rect(0.1, 0.25, 0.9, 0.75)
        c.poly([(0.4, 0.36), (0.62, 0.5), (0.4, 0.64)], fill=True)
    elif stem == 'all_versions_v':
        for i in range(3):
            c.rect(0.14 + i * 0.1, 0.14 + i * 0.1, 0.64 + i * 0.1, 0.64 + i * 0.1)
        c.text('V', 0.59, 0.59, 0.26)
    elif stem == 'ci':
        tray(c)
        arrow(c, 0.5, 0.06, 0.5, 0.56)
    elif stem == 'co':
        tray(c)
        arrow(c, 0.5, 0.78, 0.5, 0.1)
    elif stem == 'unco':
        tray(c)
        arrow(c, 0.5, 0.1, 0.5, 0.72)
        cross(c, 0.14, 0.14, 0.42, 0.42)
    elif stem == 'describe':
        magnifier(c)
    elif stem == 'info':
        c.circle(0.5, 0.5, 0.4)
        c.rect(0.45, 0.42, 0.55, 0.74, fill=True)
        c.rect(0.45, 0.26, 0.55, 0.34, fill=True)
    elif stem == 'diff':
        c.rect(0.08, 0.14, 0.46, 0.86)
        c.rect(0.54, 0.14, 0.92, 0.86)
        c.line(0.16, 0.4, 0.38, 0.4)
        c.line(0.62, 0.56, 0.84, 0.56)
    elif stem == 'merge':
        c.line(0.2, 0.1, 0.5, 0.5, 1.4)
        c.line(0.8, 0.1, 0.5, 0.5, 1.4)
        arrow(c, 0.5, 0.5, 0.5, 0.9)
    elif stem == 'delete_file':
        page(c)
        cross(c, 0.3, 0.4, 0.7, 0.84)
    elif stem == 'keyboard':
        c.rect(0.06, 0.26, 0.94, 0.74)
        for row in range(3):
            for k in range(5):
                x, y = 0.14 + k * 0.16, 0.33 + row * 0.13
                c.rect(x, y, x + 0.08, y + 0.06, fill=True)
    elif stem in ('htree', 'dhtree'):
        tree(c)
    elif stem == 'ihtree':
        tree(c, inverted=True)
    elif stem == 'htree_expand':
        tree(c)
        c.clear_rect(0.62, 0.62, 1.0, 1.0)
        c.line(0.68, 0.82, 0.96, 0.82, 1.4)
        c.line(0.82, 0.68, 0.82, 0.96, 1.4)
    elif stem == 'htree_prune':
        tree(c)
        c.clear_rect(0.62, 0.62, 1.0, 1.0)
        c.line(0.68, 0.82, 0.96, 0.82, 1.4)
    elif stem == 'htree_root':
        tree(c)
        c.circle(0.5, 0.16, 0.14)
    elif stem == 'vtree':
        vtree(c)
    elif stem.startswith('vtree_d_'):
        vtree(c)
        c.text({'all_lab': 'L', 'all_ver': 'V', 'co': 'CO', 'merge': 'M'}[stem[8:]],
               0.76, 0.2, 0.26)
    elif stem == 'vtree_tg':
        vtree(c)
        small_corner_mark(c, 'tag')
    elif stem == 'bildor':
        steps(c)
    elif stem == 'bildor_tgt':
        steps(c)
        c.clear_rect(0.0, 0.0, 0.5, 0.5)
        target(c, 0.26, 0.26, 0.22)
    elif stem.startswith('metatype_d_'):
        tag(c, {'active': 'A', 'lock': 'L', 'obs': 'O'}[stem[11:]])
    elif stem.startswith('metatype_t_'):
        tag(c, {'attr': 'AT', 'branch': 'BR', 'element': 'EL', 'hlink': 'HL', 'label': 'LB',
                'trigger': 'TR'}[stem[11:]])
    elif stem.startswith('file_d_') or stem.startswith('file_s_'):
        what = stem[7:]
        if what == 'time':
            page(c)
            c.clear_rect(0.22, 0.3, 0.78, 0.92)
            clock(c)
        else:
            page(c, {'own': 'OWN', 'rule': 'RUL', 'type': 'TYP', 'ver': 'VER', 'co': 'CO'}[what])
        if stem.startswith('file_s_'):
            small_corner_mark(c, 'sort')
    elif stem == 'file_tg':
        page(c)
        small_corner_mark(c, 'tag')
    elif stem == 'xtarsel':
        target(c)
    elif stem == 'xvergle':
        c.rect(0.06, 0.14, 0.42, 0.86)
        c.rect(0.58, 0.14, 0.94, 0.86)
        arrow(c, 0.44, 0.5, 0.56, 0.5)
    else:
        raise SystemExit('no picture for ' + stem)


def draw(name, n):
    stem, state = name, ''
    for suffix in ('_a', '_i', '_u'):
        if name.endswith(suffix):
            stem, state = name[:-2], suffix[1]
    c = Canvas(n)
    draw_stem(c, stem)
    if state == 'a':    # active: reversed inside a border
        for y in range(n):
            for x in range(n):
                edge = x in (0, n - 1) or y in (0, n - 1)
                c.px[y][x] = edge or not c.px[y][x]
    elif state == 'i':  # inactive: every other pixel
        for y in range(n):
            for x in range(n):
                c.px[y][x] = c.px[y][x] and (x + y) % 2 == 0
    return c.px


def xbm_bytes(px):
    out = []
    for row in px:
        for i in range(0, len(row), 8):
            b = 0
            for k, on in enumerate(row[i:i + 8]):
                if on:
                    b |= 1 << k
            out.append(b)
    return out


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    out = ['// Generated by ui/tools/gen_bitmaps.py; edit the script, not this file.',
           '// The compiled-in bitmaps of the icon registry.',
           '#include "ui_icon.h"', '', 'namespace {', '']
    records = []
    for name, sizes in BITMAPS:
        for n in sizes:
            ident = '%s_%d' % (name, n)
            data = xbm_bytes(draw(name, n))
            out.append('const unsigned char bits_%s[] = {' % ident)
            for i in range(0, len(data), 16):
                out.append('    ' + ', '.join('0x%02x' % b for b in data[i:i + 16]) + ',')
            out.append('};')
            out.append('const UiIconInternalBitmap bm_%s = {"%s", bits_%s, %d, %d};'
                       % (ident, name, ident, n, n))
            records.append('&bm_' + ident)
    out += ['', '}  // namespace', '', 'extern "C" {', '',
            'const UiIconInternalBitmap *const g_internal_bitmaps[] = {']
    out += ['    %s,' % r for r in records]
    out += ['};', 'const int g_internal_bitmap_count = %d;' % len(records), '',
            '}  // extern "C"', '']
    with open(sys.argv[1], 'w') as f:
        f.write('\n'.join(out))


if __name__ == '__main__':
    main()
