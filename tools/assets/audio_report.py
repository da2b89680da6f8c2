"""Listening by numbers: a report on every committed sound and music file.

For each sound effect: length, peak, RMS, spectral centroid, when it is loudest, its nearest
neighbour by spectrum (so two moments that sound alike show up), and clicks inside it (a burst of
high frequencies far above its surroundings where no part starts). For each music loop: length, in
bars at its tempo, and how its end joins its start. Also writes a spectrogram sheet of the sound
effects to build/assets/spectrograms.png.
Run: /usr/bin/python3 tools/assets/audio_report.py
"""
import glob
import io
import os
import subprocess
import wave

import numpy as np
from PIL import Image, ImageDraw

import inklib as K

LOOP_BPM = {"music_menu": 84, "music_battle": 140, "music_wells": 118, "music_final": 160}


def load(path):
    if path.endswith(".ogg"):
        raw = subprocess.run(["oggdec", "-Q", "-o", "-", path], capture_output=True, check=True).stdout
        w = wave.open(io.BytesIO(raw))
    else:
        w = wave.open(path)
    x = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16).astype(np.float64) / 32768
    return x.reshape(-1, w.getnchannels()), w.getframerate()


def band_profile(m, sr):
    spectrum = np.abs(np.fft.rfft(m * np.hanning(len(m)))) ** 2
    f = np.fft.rfftfreq(len(m), 1 / sr)
    centroid = (spectrum * f).sum() / max(spectrum.sum(), 1e-12)
    edges = np.geomspace(40, sr / 2, 17)
    bands = np.array([spectrum[(f >= a) & (f < b)].sum() for a, b in zip(edges[:-1], edges[1:])])
    return centroid, bands / max(bands.sum(), 1e-12)


def clicks(m, sr, frame=0.003, ratio=6.0):
    """Times of high-frequency bursts far above their neighbourhood (onsets included)."""
    n = len(m)
    pad = np.concatenate([m, np.zeros(n)])  # no wrap-around from the end into the start
    X = np.fft.rfft(pad)
    X[np.fft.rfftfreq(len(pad), 1 / sr) < 7000] = 0
    hp = np.fft.irfft(X, len(pad))[:n]
    fr = int(frame * sr)
    k = n // fr
    e = np.sqrt((hp[: k * fr].reshape(k, fr) ** 2).mean(1)) + 1e-7
    out = []
    for i in range(k):
        near = np.concatenate([e[max(0, i - 15):max(0, i - 2)], e[i + 3:i + 16]])
        if len(near) >= 5 and e[i] > 1e-3 and e[i] / np.median(near) > ratio:
            t = i * fr / sr
            if not out or t - out[-1] > 0.01:
                out.append(t)
    return out


def sounds():
    files = sorted(glob.glob(os.path.join(K.ROOT, "assets", "audio", "*.wav")))
    rows, bands = [], {}
    for p in files:
        x, sr = load(p)
        m = x.mean(1)
        name = os.path.basename(p)[:-4]
        centroid, bands[name] = band_profile(m, sr)
        env = np.sqrt(np.convolve(m * m, np.ones(256) / 256, "same"))
        inner = [t for t in clicks(m, sr) if t > 0.03]
        rows.append((name, len(m) / sr, np.abs(x).max(), 20 * np.log10(np.sqrt((x ** 2).mean()) + 1e-12),
                     centroid, env.argmax() / sr, inner))
    names = list(bands)
    M = np.sqrt(np.array([bands[n] for n in names]))
    dist = np.sqrt(((M[:, None] - M[None]) ** 2).sum(-1) / 2)
    np.fill_diagonal(dist, 9)
    print(f"{'sound':17s} {'len s':>6s} {'peak':>6s} {'RMS dB':>7s} {'centre Hz':>9s} {'loud at':>7s}  nearest")
    for i, (name, dur, peak, rms, cen, loud, inner) in enumerate(rows):
        j = dist[i].argmin()
        note = f"  clicks inside at {', '.join(f'{t:.2f}' for t in inner[:4])} s" if inner else ""
        print(f"{name:17s} {dur:6.2f} {peak:6.3f} {rms:7.1f} {cen:9.0f} {loud:7.2f}  {names[j]} ({dist[i, j]:.2f}){note}")
    spectrogram_sheet(files)


def spectrogram_sheet(files, seconds=2.7):
    cw, ch, cols = 300, 130, 4
    rows = (len(files) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * cw, rows * ch))
    d = ImageDraw.Draw(sheet)
    for k, p in enumerate(files):
        x, sr = load(p)
        m = x.mean(1)
        n, hop = 1024, 256
        frames = int(seconds * sr / hop)
        m = np.concatenate([m, np.zeros(n + hop * frames)])
        S = np.array([np.abs(np.fft.rfft(m[i * hop:i * hop + n] * np.hanning(n))) for i in range(frames)]).T
        f = np.fft.rfftfreq(n, 1 / sr)
        S = S[np.searchsorted(f, np.geomspace(50, 16000, ch - 18))][::-1]
        level = np.clip((20 * np.log10(S + 1e-6) + 80) / 80, 0, 1)
        img = (np.stack([level ** 0.8, level ** 1.5, level ** 3], -1) * 255).astype(np.uint8)
        X, Y = (k % cols) * cw, (k // cols) * ch
        sheet.paste(Image.fromarray(img).resize((cw - 4, ch - 18)), (X + 2, Y + 16))
        d.text((X + 4, Y + 2), os.path.basename(p)[:-4], fill=(220, 220, 220))
    out = os.path.join(K.ROOT, "build", "assets", "spectrograms.png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    sheet.save(out)
    print("spectrograms:", out)


def music():
    print()
    for p in sorted(glob.glob(os.path.join(K.ROOT, "assets", "audio", "music", "*.ogg"))):
        x, sr = load(p)
        m = x.mean(1)
        name = os.path.basename(p)[:-4]
        line = f"{name:17s} {len(m) / sr:6.2f} s  peak {np.abs(x).max():.3f}  RMS {20 * np.log10(np.sqrt((x ** 2).mean())):5.1f} dB"
        if name in LOOP_BPM:
            bar = 4 * 60 / LOOP_BPM[name] * sr
            steps = np.abs(np.diff(m))
            w = int(0.05 * sr)

            def jump(i):
                a = np.sqrt((np.take(m, range(i - w, i), mode="wrap") ** 2).mean())
                b = np.sqrt((np.take(m, range(i, i + w), mode="wrap") ** 2).mean())
                return 20 * np.log10((b + 1e-6) / (a + 1e-6))

            inner = [jump(int(i)) for i in np.arange(bar, len(m) - bar, bar)]
            line += (f"  {len(m) / bar:.2f} bars at {LOOP_BPM[name]} bpm; join step {abs(m[0] - m[-1]):.4f}"
                     f" (99% of steps under {np.percentile(steps, 99):.4f}); level change at the join"
                     f" {jump(0):+.1f} dB, at bar lines {np.mean(inner):+.1f} dB")
        else:
            line += f"  ends at {np.abs(x[-256:]).max():.4f}"
        print(line)


if __name__ == "__main__":
    sounds()
    music()
