"""Shared sound kit of the sound and music generators: oscillators, envelopes, FFT filters, a small
room, and WAV writing. Signals are float64 numpy arrays at RATE; every random draw comes from a
numpy Generator handed in by the caller, so the same seed writes the same samples.
"""
import math
import struct
import wave

import numpy as np

import inklib as K

RATE = 44100


def n_of(seconds):
    return max(1, int(round(seconds * RATE)))


def time(seconds):
    return np.arange(n_of(seconds)) / RATE


# ---------------------------------------------------------------- sources

def osc(freq, seconds=None, shape="sine", phase=0.0):
    """An oscillator; `freq` is a number or an array of per-sample frequencies (Hz)."""
    if np.isscalar(freq):
        freq = np.full(n_of(seconds), float(freq))
    ph = phase + 2 * math.pi * np.cumsum(freq) / RATE
    if shape == "sine":
        return np.sin(ph)
    if shape == "tri":
        return 2 / math.pi * np.arcsin(np.sin(ph))
    if shape == "saw":  # band-limited enough for the low notes used here: 24 harmonics
        out = np.zeros_like(ph)
        for k in range(1, 25):
            mask = freq * k < RATE * 0.45
            out += np.where(mask, np.sin(k * ph) / k, 0.0)
        return out * (2 / math.pi)
    if shape == "square":
        out = np.zeros_like(ph)
        for k in range(1, 24, 2):
            mask = freq * k < RATE * 0.45
            out += np.where(mask, np.sin(k * ph) / k, 0.0)
        return out * (4 / math.pi)
    raise ValueError(shape)


def noise(seconds, rng):
    return rng.standard_normal(n_of(seconds))


def glide(f0, f1, seconds, curve=1.0):
    """Per-sample frequency from f0 to f1 on an exponential path (curve > 1: late move)."""
    t = np.linspace(0, 1, n_of(seconds)) ** curve
    return f0 * (f1 / f0) ** t


# ---------------------------------------------------------------- envelopes

def end_taper(n, seconds=0.01):
    """1 over most of n samples, falling to 0 on a half cosine over the last `seconds`: a part cut
    at its length while still sounding would otherwise end on a click."""
    k = min(n, n_of(seconds))
    out = np.ones(n)
    out[n - k:] = 0.5 + 0.5 * np.cos(np.linspace(0, math.pi, k))
    return out


def env_exp(seconds, decay, attack=0.002, tail=0.01):
    """Fast attack, exponential decay with time constant `decay` (s), and a short taper to silence
    at the end."""
    t = time(seconds)
    a = np.clip(t / max(attack, 1e-5), 0, 1)
    return a * np.exp(-t / decay) * end_taper(len(t), min(tail, seconds / 4))


def env_ad(seconds, attack, release_shape=2.0):
    """Rise over `attack` then fall to zero at the end (power curve)."""
    t = time(seconds)
    a = np.clip(t / max(attack, 1e-5), 0, 1)
    r = np.clip((seconds - t) / max(seconds - attack, 1e-5), 0, 1) ** release_shape
    return a * r


def env_swell(seconds, peak_at=0.6, rise=2.0, fall=2.0):
    """A swell peaking at `peak_at` (share of the length)."""
    t = np.linspace(0, 1, n_of(seconds))
    up = np.clip(t / peak_at, 0, 1) ** rise
    down = np.clip((1 - t) / (1 - peak_at), 0, 1) ** fall
    return np.where(t < peak_at, up, down)


def fade(x, fin=0.002, fout=0.01):
    x = x.copy()
    a, b = n_of(fin), n_of(fout)
    x[:a] *= np.linspace(0, 1, a) ** 2
    x[-b:] *= np.linspace(1, 0, b) ** 2
    return x


# ---------------------------------------------------------------- filters

def _response(freqs, kind, f1, f2=None, order=2):
    f = np.maximum(freqs, 1e-3)
    if kind == "low":
        return 1 / np.sqrt(1 + (f / f1) ** (2 * order))
    if kind == "high":
        return 1 / np.sqrt(1 + (f1 / f) ** (2 * order))
    if kind == "band":  # centre f1, width factor f2 (octaves-ish)
        q = f2 or 1.0
        return 1 / np.sqrt(1 + ((np.log2(f / f1)) / (0.5 / q)) ** (2 * order))
    raise ValueError(kind)


def filt(x, kind, f1, f2=None, order=2):
    """A zero-phase filter applied in the frequency domain."""
    n = len(x)
    m = 1 << int(math.ceil(math.log2(n + 1)))
    X = np.fft.rfft(x, m)
    freqs = np.fft.rfftfreq(m, 1 / RATE)
    return np.fft.irfft(X * _response(freqs, kind, f1, f2, order), m)[:n]


def sweep(x, kind, f_of_t, f2=None, order=2, block=1024):
    """A filter whose corner moves: `f_of_t(t)` gives the frequency at t seconds. Overlap-add of
    Hann-windowed blocks, each filtered at its own corner."""
    hop = block // 4
    n = len(x)
    pad = np.concatenate([np.zeros(block), x, np.zeros(block)])
    out = np.zeros_like(pad)
    win = np.hanning(block)
    freqs = np.fft.rfftfreq(block, 1 / RATE)
    norm = np.zeros_like(pad)
    for s in range(0, len(pad) - block, hop):
        t = (s + block / 2 - block) / RATE
        seg = pad[s:s + block] * win
        X = np.fft.rfft(seg)
        y = np.fft.irfft(X * _response(freqs, kind, max(20.0, f_of_t(max(t, 0))), f2, order), block)
        out[s:s + block] += y * win
        norm[s:s + block] += win * win
    out = out / np.maximum(norm, 1e-6)
    return out[block:block + n]


def room(x, rng, seconds=0.6, mix=0.18, bright=4000.0):
    """A short diffuse room: convolution with decaying filtered noise."""
    ir = noise(seconds, rng) * np.exp(-time(seconds) / (seconds / 5))
    ir = filt(ir, "low", bright)
    ir[: n_of(0.008)] = 0
    ir /= np.sqrt((ir ** 2).sum()) + 1e-9
    wet = fftconv(x, ir)
    out = np.concatenate([x, np.zeros(len(wet) - len(x))])
    return out + mix * wet


def fftconv(a, b):
    n = len(a) + len(b) - 1
    m = 1 << int(math.ceil(math.log2(n)))
    return np.fft.irfft(np.fft.rfft(a, m) * np.fft.rfft(b, m), m)[:n]


# ---------------------------------------------------------------- mixing and writing

def place(dst, src, at_seconds, gain=1.0):
    """Adds src into dst at a time, growing dst when needed; returns dst."""
    i = n_of(at_seconds) if at_seconds > 0 else 0
    need = i + len(src)
    if need > len(dst):
        dst = np.concatenate([dst, np.zeros(need - len(dst))])
    dst[i:i + len(src)] += src * gain
    return dst


def trim_tail(x, threshold=1e-3):
    """Drops the silent end (keeping a little), so files are no longer than they sound."""
    idx = np.nonzero(np.abs(x) > threshold * np.abs(x).max())[0]
    end = min(len(x), (idx[-1] if len(idx) else 0) + n_of(0.02))
    return x[:end]


def normalise(x, peak_db=-1.0):
    p = np.abs(x).max()
    return x * (10 ** (peak_db / 20) / p) if p > 0 else x


def write_wav(rel, x, peak_db=-1.0):
    """Mono 16-bit WAV, peak-normalised, faded at both ends so it never clicks."""
    x = fade(trim_tail(x, 3e-4), 0.001, 0.03)
    x = normalise(x, peak_db)
    pcm = np.round(np.clip(x, -1, 1) * 32767).astype("<i2")
    with wave.open(K.out_path(rel), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def write_wav_stereo(path, left, right):
    """Stereo 16-bit WAV of already-levelled signals (the music's intermediate file)."""
    pcm = np.round(np.clip(np.stack([left, right], 1), -1, 1) * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
