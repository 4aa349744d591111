#!/usr/bin/env python3
"""Draws the sponsor pictures of the main menu (plain Python, no libraries): run it in this folder.

sponsor_first.png: a mountain road at sunset; sponsor_second.png: a harbour town at dusk. Fixed seeds, so
the files come out the same every time."""
import math
import random
import struct
import zlib

W, H = 512, 256


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def ridge(rng, base, amp, octaves):
    phases = [rng.uniform(0, 6.28) for _ in range(octaves)]
    return [base + sum(amp / (k + 1) * math.sin(x * 0.012 * (k + 1) * 1.7 + phases[k]) for k in range(octaves))
            for x in range(W)]


def mountain_road():
    rng = random.Random(7)
    img = [[(0, 0, 0)] * W for _ in range(H)]
    for y in range(H):
        t = y / H
        sky = mix((255, 176, 92), (92, 58, 140), t * 1.4) if t < 0.7 else (92, 58, 140)
        for x in range(W):
            img[y][x] = sky
    # sun
    for y in range(H):
        for x in range(W):
            d = math.hypot(x - 360, y - 150)
            if d < 34:
                img[y][x] = (255, 226, 150)
            elif d < 60:
                img[y][x] = mix(img[y][x], (255, 210, 130), (60 - d) / 40)
    layers = [(ridge(rng, 120, 30, 4), (120, 70, 120)), (ridge(rng, 95, 26, 5), (84, 48, 96)),
              (ridge(rng, 70, 18, 5), (48, 30, 62))]
    for heights, colour in layers:
        for x in range(W):
            for y in range(int(H - heights[x]), H):
                img[y][x] = colour
    # the winding road
    for y in range(190, H):
        t = (y - 190) / (H - 190)
        centre = 256 + math.sin(t * 3.2) * 60
        half = 6 + t * 70
        for x in range(int(centre - half), int(centre + half)):
            if 0 <= x < W:
                img[y][x] = (58, 58, 66)
        for x in range(int(centre - 2 - t * 2), int(centre + 2 + t * 2)):
            if 0 <= x < W and int(y * 0.6) % 6 < 3:
                img[y][x] = (250, 210, 90)
    return img


def harbour_town():
    rng = random.Random(11)
    img = [[(0, 0, 0)] * W for _ in range(H)]
    horizon = 160  # rows from the top
    for y in range(horizon):
        colour = mix((250, 150, 110), (30, 52, 110), 1.0 - y / horizon)
        for x in range(W):
            img[y][x] = colour
    for y in range(horizon):
        for x in range(W):
            d = math.hypot(x - 110, y - 50)
            if d < 20:
                img[y][x] = (246, 240, 220)
            elif d < 34:
                img[y][x] = mix(img[y][x], (246, 220, 200), (34 - d) / 28)
    # houses on the quay with lit windows
    x = 0
    while x < W:
        w = rng.randint(22, 46)
        h = rng.randint(30, 95)
        colour = rng.choice([(44, 40, 70), (60, 48, 84), (36, 56, 86), (70, 52, 70)])
        for y in range(horizon - h, horizon):
            for xx in range(x, min(W, x + w)):
                img[y][xx] = colour
        for roof in range(0, w // 2):
            for xx in range(x + roof, min(W, x + w - roof)):
                if horizon - h - 1 - roof // 2 >= 0:
                    img[horizon - h - 1 - roof // 2][xx] = colour
        for wy in range(horizon - h + 8, horizon - 8, 12):
            for wx in range(x + 5, x + w - 6, 10):
                if rng.random() < 0.55:
                    for yy in range(wy, wy + 5):
                        for xx in range(wx, min(W, wx + 4)):
                            img[yy][xx] = (255, 214, 120)
        x += w + rng.randint(0, 4)
    # water: the town mirrored and darkened, broken into ripples
    for y in range(horizon, H):
        src = 2 * horizon - y - 1
        for x in range(W):
            ripple = int(math.sin(y * 0.9 + x * 0.05) * 3)
            sx = min(W - 1, max(0, x + ripple))
            img[y][x] = mix(img[src][sx], (18, 32, 70), 0.55 + 0.3 * (y - horizon) / (H - horizon))
    return img


def rgba(img):
    return [[c for p in row for c in (int(p[0]), int(p[1]), int(p[2]), 255)] for row in img]


if __name__ == "__main__":
    write_png("sponsor_first.png", rgba(mountain_road()))
    write_png("sponsor_second.png", rgba(harbour_town()))
