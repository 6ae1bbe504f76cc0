#!/usr/bin/env python3
"""Writes Quorvia's ambient loop: a soft, slowly breathing pad of a few low sine partials, mono,
16-bit, 11025 Hz, 8 seconds, with only the standard library.

Every partial completes a whole number of cycles in the loop and every swell a whole number of
periods, so the end joins the start without a click when the loop repeats.
Run from the repository root:  python3 tools/ambient/make-ambient.py
Output: assets/Resources/Audio/Ambient.wav (committed).
"""
import math
import os
import struct
import wave

RATE = 11025
SECONDS = 8
OUT = os.path.join("assets", "Resources", "Audio", "Ambient.wav")

# (cycles per loop, level, swell periods per loop): an open fifth and octave around A2 (110 Hz).
PARTIALS = [
    (110 * SECONDS, 0.30, 1),
    (165 * SECONDS, 0.18, 2),
    (220 * SECONDS, 0.12, 1),
    (330 * SECONDS, 0.05, 3),
    (111 * SECONDS, 0.10, 1),  # a slow beat against the root
]
PEAK = 0.22  # overall level: quiet, under the sky


def main():
    n = RATE * SECONDS
    samples = []
    for i in range(n):
        t = i / n  # position in the loop, 0..1
        v = 0.0
        for cycles, level, swells in PARTIALS:
            swell = 0.6 + 0.4 * math.sin(2 * math.pi * swells * t)
            v += level * swell * math.sin(2 * math.pi * cycles * t)
        samples.append(v)
    top = max(abs(s) for s in samples)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with wave.open(OUT, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(32767 * PEAK * s / top))) for s in samples))
    print("ambient loop written to", OUT)


if __name__ == "__main__":
    main()
