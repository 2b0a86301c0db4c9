#!/usr/bin/env python3
"""Writes the camera's shutter sound, resources/home/sys/1.wav: two short clicks of filtered noise
(the shutter opening and closing), 22050 Hz, 16-bit mono, about 0.2 s. Deterministic output."""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def click(length, decay, brightness, rng):
    samples = []
    low = 0.0
    for i in range(length):
        noise = rng.uniform(-1.0, 1.0)
        low += (noise - low) * brightness          # one-pole low-pass: softer, less hiss
        envelope = math.exp(-i / (decay * RATE))
        tone = math.sin(2 * math.pi * 1800 * i / RATE) * 0.25
        samples.append((low * 1.6 + tone) * envelope)
    return samples


def main():
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parents[3] / "resources" / "home" / "sys" / "1.wav"
    rng = random.Random(2027)
    sound = click(int(0.06 * RATE), 0.012, 0.55, rng)
    sound += [0.0] * int(0.05 * RATE)
    sound += click(int(0.09 * RATE), 0.02, 0.35, rng)
    peak = max(abs(s) for s in sound)
    frames = b"".join(struct.pack("<h", int(s / peak * 0.8 * 32767)) for s in sound)
    target.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(target), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


if __name__ == "__main__":
    main()
