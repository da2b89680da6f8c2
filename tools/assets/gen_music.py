"""Music: four looping tracks and four stingers, synthesised and encoded as Ogg Vorbis.

One sound for the whole game: plucked koto lines, taiko and shime drums, a breathy bamboo flute,
a low synth bass and soft string pads, over Japanese pentatonic scales. Each loop is rendered with
its reverb and decay tails folded back onto its start, so it repeats without a seam.
Run: /usr/bin/python3 tools/assets/gen_music.py
"""
import math
import os
import subprocess
import tempfile

import numpy as np

import dsplib as D
import inklib as K

SEED = 0x3E55
OGG_QUALITY = "3"

# Scales as semitones above the root.
MIYAKO = [0, 1, 5, 7, 8]     # dark: D Eb G A Bb
MINOR_PENTA = [0, 3, 5, 7, 10]
YO = [0, 2, 5, 7, 9]         # open, bright


def rng_for(name):
    return np.random.default_rng([SEED, sum(ord(c) * (i + 3) for i, c in enumerate(name))])


def hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def degree(root, scale, step):
    """The note `step` scale degrees above the root (negative steps go down)."""
    octave, i = divmod(step, len(scale))
    return root + 12 * octave + scale[i]


# ---------------------------------------------------------------- instruments

def koto(f, dur=1.4, vel=1.0, bright=1.0):
    t = D.time(dur)
    out = np.zeros(len(t))
    for k in range(1, 11):
        fk = f * k * (1 + 0.0006 * k * k)
        if fk > 15000:
            break
        amp = abs(math.sin(k * math.pi * 0.22)) / k ** (1.2 - 0.3 * bright)
        tau = dur * 0.45 / (1 + 0.5 * (k - 1))
        out += amp * np.sin(2 * math.pi * fk * t) * np.exp(-t / tau)
    out *= np.clip(t / 0.002, 0, 1) * D.end_taper(len(t), 0.03)
    return out * vel


def taiko(rng, vel=1.0, f0=105.0, dur=0.9):
    body = D.osc(D.glide(f0, f0 * 0.55, dur, 0.4)) * D.env_exp(dur, 0.22, 0.001)
    skin = D.filt(D.noise(dur, rng), "low", 500) * D.env_exp(dur, 0.07, 0.001) * 0.6
    slap = D.filt(D.noise(0.04, rng), "band", 1500, 0.5) * D.env_exp(0.04, 0.008, 0.0005) * 0.5
    x = body + skin
    x[: len(slap)] += slap
    return x * vel


def shime(rng, vel=1.0):
    dur = 0.18
    body = D.osc(D.glide(420, 330, dur)) * D.env_exp(dur, 0.035, 0.0005)
    crack = D.filt(D.noise(dur, rng), "band", 2400, 0.7) * D.env_exp(dur, 0.012, 0.0005)
    return (body * 0.7 + crack) * vel


def kick(vel=1.0):
    dur = 0.35
    return D.osc(D.glide(150, 45, dur, 0.3)) * D.env_exp(dur, 0.09, 0.0008) * vel


def shaker(rng, vel=1.0, dur=0.07):
    return D.filt(D.noise(dur, rng), "high", 6000) * D.env_ad(dur, dur * 0.3, 2.0) * vel


def gong(rng, f=98.0, dur=3.5, vel=1.0):
    out = np.zeros(D.n_of(dur))
    for ratio, amp, dec in ((1, 1.0, 1.0), (1.47, 0.6, 0.8), (2.09, 0.5, 0.6), (2.9, 0.35, 0.5), (4.13, 0.2, 0.3)):
        out += amp * D.osc(f * ratio, dur) * D.env_exp(dur, dur * 0.35 * dec, 0.01)
    out += D.filt(D.noise(dur, rng), "band", f * 6, 0.4) * D.env_exp(dur, 0.3, 0.01) * 0.15
    return out * vel


def bass(f, dur, vel=1.0, cutoff=600.0):
    x = D.osc(f, dur, "saw") * 0.6 + D.osc(f / 2, dur, "sine") * 0.6
    x = D.filt(x, "low", cutoff, order=2)
    return x * D.env_ad(dur, 0.008, 0.5) * vel


def pad(freqs, dur, vel=1.0, cutoff=1400.0):
    x = np.zeros(D.n_of(dur))
    for f in freqs:
        for d in (-0.006, 0.0, 0.006):
            x += D.osc(f * (1 + d), dur, "saw", phase=(f * 0.37 + d * 500) % 6.28)
    x = D.filt(x / (3 * len(freqs)), "low", cutoff)
    t = D.time(dur)
    env = np.clip(t / (dur * 0.3), 0, 1) * np.clip((dur - t) / (dur * 0.3), 0, 1)
    return x * env * vel


def flute(rng, f, dur, vel=1.0):
    """A bamboo flute: a pure tone bent up into the note, delayed vibrato, breath around it."""
    t = D.time(dur)
    bend = f * (1 - 0.06 * np.exp(-t / 0.06))
    vib = 1 + 0.006 * np.sin(2 * math.pi * 5.2 * t) * np.clip((t - 0.25) / 0.3, 0, 1)
    freq = bend * vib
    tone = D.osc(freq) + 0.18 * D.osc(freq * 2) + 0.06 * D.osc(freq * 3)
    breath = D.filt(D.noise(dur, rng), "band", f * 1.5, 0.8) * 0.22
    chiff = D.filt(D.noise(0.06, rng), "band", f * 3, 0.5) * D.env_exp(0.06, 0.015) * 0.6
    env = np.clip(t / 0.05, 0, 1) * np.clip((dur - t) / 0.12, 0, 1)
    x = (tone + breath) * env
    x[: len(chiff)] += chiff
    return x * vel


def pluck_lead(f, dur, vel=1.0):
    x = D.osc(f, dur, "square") * 0.5 + D.osc(f * 1.003, dur, "saw") * 0.5
    x = D.sweep(x, "low", lambda t: 600 + 3000 * math.exp(-t / 0.08))
    return x * D.env_exp(dur, dur * 0.5, 0.003) * vel


# ---------------------------------------------------------------- arranging

class Mix:
    """A stereo mix that grows as parts are placed on it."""

    def __init__(self, seconds):
        self.l = np.zeros(D.n_of(seconds))
        self.r = np.zeros(D.n_of(seconds))

    def add(self, x, at, gain=1.0, pan=0.0):
        a = math.cos((pan + 1) * math.pi / 4) * math.sqrt(2)
        b = math.sin((pan + 1) * math.pi / 4) * math.sqrt(2)
        self.l = D.place(self.l, x, at, gain * a)
        self.r = D.place(self.r, x, at, gain * b)


def finish(mix, length, rng, name, loop=True, room=0.22, room_len=2.0, target_rms=0.13):
    """Room, then the tails folded back over the start (loops) or a fade to silence (stingers),
    level and soft limit, and the Ogg file."""
    out = []
    for ch, seed in ((mix.l, 1), (mix.r, 2)):
        ch = D.room(ch, np.random.default_rng([SEED, seed, len(name)]), room_len, room, 5000)
        out.append(ch)
    n = D.n_of(length)
    chans = []
    for ch in out:
        ch = np.concatenate([ch, np.zeros(max(0, n - len(ch)))])
        if loop:
            body = ch[:n].copy()
            tail = ch[n:]
            while len(tail):
                k = min(n, len(tail))
                body[:k] += tail[:k]
                tail = tail[k:]
            ch = body
        else:
            ch = D.trim_tail(ch, 3e-4)
        chans.append(ch)
    m = max(len(c) for c in chans)
    chans = [np.concatenate([c, np.zeros(m - len(c))]) for c in chans]
    rms = math.sqrt(np.mean((chans[0] ** 2 + chans[1] ** 2) / 2))
    g = target_rms / max(rms, 1e-9)
    chans = [np.tanh(c * g * 1.1) / 1.1 for c in chans]
    peak = max(np.abs(c).max() for c in chans)
    chans = [c * (0.89 / peak) for c in chans]
    if not loop:
        chans = [D.fade(c, 0.001, 0.25) for c in chans]
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "m.wav")
        D.write_wav_stereo(wav, chans[0], chans[1])
        dst = K.out_path(f"assets/audio/music/{name}.ogg")
        # a fixed stream serial keeps the file the same from run to run
        subprocess.run(["oggenc", "-Q", "-q", OGG_QUALITY, "--serial", str(sum(map(ord, name))), "-o", dst, wav],
                       check=True)


def motif(rng, length, spread=4, rest=0.25):
    """A melodic cell: scale steps (None = rest) that later bars repeat and vary."""
    steps, cur = [], 0
    for _ in range(length):
        if rng.random() < rest:
            steps.append(None)
            continue
        cur = int(np.clip(cur + rng.integers(-2, 3), -1, spread + 2))
        steps.append(cur)
    return steps


def vary(rng, cell, amount=0.25):
    out = []
    for s in cell:
        if s is not None and rng.random() < amount:
            s = s + int(rng.choice([-1, 1]))
        out.append(s)
    return out


# ---------------------------------------------------------------- tracks

def track(name, bpm, bars, root, scale, rng, style):
    beat = 60.0 / bpm
    bar = beat * 4
    six = beat / 4
    length = bars * bar
    mix = Mix(length + 4)
    # chord roots per bar, as scale degrees (a four-bar cycle)
    prog = style["prog"]
    cell_a = motif(rng, 16, rest=style["rest"])
    cell_b = motif(rng, 16, rest=style["rest"])
    taiko_hit = [taiko(rng, 1.0, f) for f in (98, 110, 82)]
    shime_hit = [shime(rng, v) for v in (1.0, 0.6)]
    for b in range(bars):
        t0 = b * bar
        section = (b // 4) % 4  # A B C B across each sixteen bars
        cyc = prog[b % len(prog)]
        chord_root = degree(root, scale, cyc)
        last_of_phrase = b % 4 == 3
        intro = b < 2 and style.get("intro", True)
        # pads: the chord of the bar, held
        if style["pad"]:
            notes = [hz(chord_root - 12), hz(degree(root, scale, cyc + 2) - 12), hz(degree(root, scale, cyc + 4) - 12)]
            mix.add(pad(notes, bar * 1.05, 1.0, style["pad_cut"]), t0, style["pad"], 0.0)
        # bass
        if style["bass"] and not intro:
            pat = style["bass_pat"]
            for i, on in enumerate(pat):
                if on:
                    f = hz(chord_root - 24 + (12 if on == 2 else 0))
                    mix.add(bass(f, six * style["bass_len"], 1.0, style["bass_cut"]), t0 + i * six, style["bass"], 0.0)
        # koto: arpeggio patterns or the melody cell
        cell = cell_a if section in (0, 1, 3) else cell_b
        cell = vary(rng, cell, 0.2) if section == 3 else cell
        arp = style["arp"]
        for i in range(16):
            at = t0 + i * six
            if arp and i % arp["every"] == 0:
                step = arp["shape"][(i // arp["every"]) % len(arp["shape"])]
                f = hz(degree(root, scale, cyc + step))
                mix.add(koto(f, 1.2, 0.8 + 0.2 * rng.random()), at, arp["gain"], 0.35 if i % 2 else -0.35)
            if not intro and section != 0 or style.get("melody_always"):
                s = cell[i]
                if s is not None and i % style["mel_every"] == 0:
                    f = hz(degree(root + 12, scale, s))
                    if style["lead"] == "flute":
                        if i % 4 == 0:
                            mix.add(flute(rng, f, six * 3.6, 1.0), at, style["mel_gain"], 0.15)
                    elif style["lead"] == "pluck":
                        mix.add(pluck_lead(f, six * 1.8), at, style["mel_gain"], 0.1)
                    else:
                        mix.add(koto(f, 1.0, 1.0, 1.3), at, style["mel_gain"], 0.1)
        # drums
        if not intro or style.get("drums_in_intro"):
            for i, v in enumerate(style["taiko"]):
                if v:
                    mix.add(taiko_hit[(i + b) % 3 if v == 2 else 0], t0 + i * six, style["taiko_gain"] * (1.0 if v == 2 else 0.7), -0.1)
            for i, v in enumerate(style["shime"]):
                if v:
                    mix.add(shime_hit[0 if v == 2 else 1], t0 + i * six, style["shime_gain"], 0.3)
            for i, v in enumerate(style.get("kick", [])):
                if v:
                    mix.add(kick(), t0 + i * six, style["kick_gain"], 0.0)
            if style["shaker"]:
                for i in range(16):
                    mix.add(shaker(rng, 1.0 if i % 2 else 0.55), t0 + i * six, style["shaker"], 0.4)
        # a fill at the end of every four bars
        if last_of_phrase and style["fill"]:
            for k in range(4):
                mix.add(shime_hit[0], t0 + bar - (4 - k) * six, style["shime_gain"] * (0.6 + 0.15 * k), 0.3)
        if b % 8 == 0 and style.get("gong"):
            mix.add(gong(rng, hz(root - 24) * 2, 3.5), t0, style["gong"], -0.2)
    finish(mix, length, rng, name, loop=True)


def tracks():
    track("music_menu", 84, 20, 62, YO, rng_for("menu"), dict(
        prog=[0, 3, 1, 4], rest=0.45, pad=0.35, pad_cut=1100, bass=0.35, bass_pat=[1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0],
        bass_len=7, bass_cut=400, arp=dict(every=2, shape=[0, 2, 4, 5, 4, 2, 1, 2], gain=0.22), mel_every=1,
        lead="flute", mel_gain=0.28, taiko=[2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], taiko_gain=0.4,
        shime=[0] * 16, shime_gain=0.2, shaker=0.06, fill=False, gong=0.12))
    track("music_battle", 140, 36, 62, MINOR_PENTA, rng_for("battle"), dict(
        prog=[0, 0, 3, 4], rest=0.3, pad=0.18, pad_cut=1600, bass=0.55,
        bass_pat=[2, 0, 1, 1, 0, 1, 2, 0, 1, 0, 1, 1, 0, 1, 2, 1], bass_len=1.6, bass_cut=900,
        arp=dict(every=2, shape=[0, 2, 4, 2, 5, 4, 2, 1], gain=0.2), mel_every=1, lead="koto", mel_gain=0.32,
        taiko=[2, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 1, 0], taiko_gain=0.75,
        shime=[0, 0, 0, 0, 2, 0, 0, 1, 0, 0, 0, 0, 2, 0, 1, 1], shime_gain=0.32,
        kick=[1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0], kick_gain=0.5, shaker=0.1, fill=True))
    track("music_wells", 118, 30, 62, MIYAKO, rng_for("wells"), dict(
        prog=[0, 0, 1, 3], rest=0.4, pad=0.28, pad_cut=900, bass=0.5,
        bass_pat=[2, 0, 0, 1, 0, 0, 1, 0, 2, 0, 0, 1, 0, 1, 0, 0], bass_len=2.5, bass_cut=600,
        arp=dict(every=4, shape=[0, 4, 2, 5], gain=0.24), mel_every=2, lead="flute", mel_gain=0.26,
        taiko=[2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0], taiko_gain=0.8,
        shime=[0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0], shime_gain=0.25, shaker=0.05, fill=True, gong=0.18))
    track("music_final", 160, 40, 63, MIYAKO, rng_for("final"), dict(
        prog=[0, 1, 0, 4], rest=0.2, pad=0.22, pad_cut=2000, bass=0.6,
        bass_pat=[2, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 2, 1, 2, 1], bass_len=0.9, bass_cut=1100,
        arp=dict(every=1, shape=[0, 2, 4, 7, 4, 2], gain=0.14), mel_every=1, lead="pluck", mel_gain=0.22,
        taiko=[2, 0, 1, 0, 2, 0, 1, 0, 2, 0, 1, 0, 2, 0, 2, 2], taiko_gain=0.7,
        shime=[1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 2, 2, 2], shime_gain=0.26,
        kick=[1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0], kick_gain=0.55, shaker=0.08, fill=True,
        melody_always=True, drums_in_intro=True, intro=False))


# ---------------------------------------------------------------- stingers

def stingers():
    r = rng_for("sting_round_win")
    m = Mix(4)
    for i, s in enumerate([0, 1, 2, 3, 4, 5]):
        m.add(koto(hz(degree(62, YO, s + 2)), 1.5), i * 0.08, 0.5, -0.4 + 0.16 * i)
    m.add(taiko(r, 1.0), 0.0, 0.8)
    m.add(taiko(r, 1.0, 120), 0.48, 0.9)
    m.add(flute(r, hz(degree(74, YO, 0)), 1.5), 0.5, 0.5)
    m.add(pad([hz(62), hz(69), hz(74), hz(78)], 2.2, 1.0, 2000), 0.45, 0.3)
    finish(m, 0, r, "sting_round_win", loop=False, room=0.25, room_len=1.5)

    r = rng_for("sting_round_lose")
    m = Mix(4)
    for i, s in enumerate([4, 3, 1, 0]):
        m.add(koto(hz(degree(62, MIYAKO, s)), 1.8, 0.9), i * 0.32, 0.55, 0.2 - 0.1 * i)
    m.add(taiko(r, 0.8, 80, 1.2), 1.28, 0.7)
    m.add(pad([hz(50), hz(57), hz(63)], 2.4, 1.0, 800), 0.2, 0.35)
    finish(m, 0, r, "sting_round_lose", loop=False, room=0.3, room_len=1.8)

    r = rng_for("sting_victory")
    m = Mix(6)
    for k in range(8):  # taiko roll into the chord
        m.add(taiko(r, 0.4 + 0.08 * k, 110), k * 0.07, 0.7)
    m.add(taiko(r, 1.0, 90, 1.4), 0.6, 1.0)
    m.add(gong(r, 130.8, 3.5), 0.6, 0.3)
    m.add(pad([hz(62), hz(69), hz(74), hz(78), hz(81)], 3.4, 1.0, 2400), 0.6, 0.4)
    for i, (s, d) in enumerate([(0, 0.3), (2, 0.3), (3, 0.3), (4, 1.6)]):
        m.add(flute(r, hz(degree(74, YO, s)), d + 0.1), 0.6 + i * 0.3, 0.55)
    for i in range(10):
        m.add(koto(hz(degree(62, YO, i)), 1.4, 0.8), 0.6 + i * 0.06, 0.35, -0.5 + 0.1 * i)
    finish(m, 0, r, "sting_victory", loop=False, room=0.25, room_len=2.0)

    r = rng_for("sting_defeat")
    m = Mix(6)
    m.add(gong(r, 73.4, 4.0), 0.0, 0.6)
    m.add(pad([hz(50), hz(51), hz(57)], 3.6, 1.0, 700), 0.0, 0.4)
    for i, s in enumerate([5, 4, 2, 1, 0]):
        m.add(flute(r, hz(degree(62, MIYAKO, s)), 0.75 if i < 4 else 1.6, 0.9), 0.3 + i * 0.6, 0.45)
    m.add(taiko(r, 0.7, 70, 1.4), 2.7, 0.6)
    finish(m, 0, r, "sting_defeat", loop=False, room=0.3, room_len=2.2)


def main():
    stingers()
    tracks()


if __name__ == "__main__":
    main()
