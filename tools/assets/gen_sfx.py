"""Sound effects: the fighter's one-shots and standing sounds, the hit sounds and the interface
sounds. Each is synthesised from noise, oscillators and filters, mono 44.1 kHz 16-bit, normalised.
Run: /usr/bin/python3 tools/assets/gen_sfx.py
"""
import math

import numpy as np

import dsplib as D

SEED = 0x5F0


def rng_for(name):
    return np.random.default_rng([SEED, sum(ord(c) * (i + 7) for i, c in enumerate(name))])


# ---------------------------------------------------------------- building blocks

def whoosh(rng, seconds, f_lo, f_hi, peak_at=0.45, q=1.2, fall=1.6, down_to=None):
    """Air pushed past: band-passed noise whose centre rises to f_hi at the peak, then falls."""
    down_to = down_to or f_lo
    peak_t = seconds * peak_at

    def fc(t):
        if t < peak_t:
            return f_lo * (f_hi / f_lo) ** (t / peak_t)
        return f_hi * (down_to / f_hi) ** min(1.0, (t - peak_t) / (seconds - peak_t))

    x = D.sweep(D.noise(seconds, rng), "band", fc, q, order=3)
    x = D.filt(x, "low", max(f_hi * 1.8, 3000.0))  # air, not hiss
    return x * D.env_swell(seconds, peak_at, 1.6, fall)


def thump(seconds, f0, f1, decay, click=0.3, rng=None):
    """A body blow: a falling sine with a short knock on top."""
    x = D.osc(D.glide(f0, f1, seconds, 0.5), shape="sine") * D.env_exp(seconds, decay, 0.001)
    if rng is not None and click > 0:
        k = D.filt(D.noise(0.03, rng), "band", 1800, 0.6) * D.env_exp(0.03, 0.006, 0.0005)
        x = D.place(x, k * click, 0)
    return x


def crack(rng, seconds=0.06, f=3500, decay=0.012):
    return D.filt(D.noise(seconds, rng), "high", f, order=2) * D.env_exp(seconds, decay, 0.0004)


def drops(rng, seconds, count, f_lo=500, f_hi=1600, spread=None):
    """Wet blips of ink drops: short rising sine chirps."""
    out = np.zeros(D.n_of(seconds))
    spread = spread or seconds * 0.7
    for _ in range(count):
        at = rng.uniform(0, spread) ** 1.3 / spread ** 0.3
        f0 = rng.uniform(f_lo, f_hi)
        d = rng.uniform(0.015, 0.04)
        blip = D.osc(D.glide(f0, f0 * rng.uniform(1.6, 2.6), d), shape="sine") * D.env_exp(d, d / 3, 0.001)
        out = D.place(out, blip * rng.uniform(0.25, 0.7), at)
    return out


def splash(rng, seconds=0.4, body=900.0, n_drops=10):
    """Ink slapping a surface: a wet noise burst and the drops that follow it."""
    burst = D.filt(D.noise(seconds, rng), "band", body, 0.5) * D.env_exp(seconds, seconds / 5, 0.002)
    hiss = D.filt(D.noise(seconds, rng), "high", 3000) * D.env_exp(seconds, seconds / 8, 0.001) * 0.35
    x = burst + hiss
    return D.place(x, drops(rng, seconds, n_drops), 0.02)


def bell(freq, seconds, partials=((1, 1.0, 1.0), (2.01, 0.5, 0.6), (2.76, 0.35, 0.45), (4.07, 0.2, 0.3),
                                  (5.43, 0.12, 0.2)), decay=0.5):
    out = np.zeros(D.n_of(seconds))
    for ratio, amp, dec in partials:
        out += amp * D.osc(freq * ratio, seconds) * D.env_exp(seconds, decay * dec, 0.002)
    return out


def chord(freqs, seconds, shape="saw", detune=0.004):
    out = np.zeros(D.n_of(seconds))
    for f in freqs:
        for d in (-detune, detune):
            out += D.osc(f * (1 + d), seconds, shape)
    return out / (2 * len(freqs))


def mix(*parts):
    n = max(len(p) for p, _ in parts)
    out = np.zeros(n)
    for p, g in parts:
        out[: len(p)] += p * g
    return out


def save(name, x, rng, room=0.12, room_len=0.5):
    if room > 0:
        x = D.room(x, rng, room_len, room)
    D.write_wav(f"assets/audio/{name}.wav", x)


# ---------------------------------------------------------------- the fighter

def fighter_sounds():
    r = rng_for("landing")
    x = mix((thump(0.4, 110, 45, 0.07, 0.5, r), 1.0),
            (D.filt(D.noise(0.25, r), "band", 700, 0.5) * D.env_exp(0.25, 0.04), 0.35))
    save("landing", x, r)

    # the Ki hum restarts whenever it ends while charging goes on: it comes in fast, holds steady
    # and lets go quickly, so back to back it sounds like one long hum with a soft pulse
    r = rng_for("ki_charge")
    s = 1.6
    t = D.time(s)
    buzz = chord([110, 165, 220.5], s, "saw") * (0.75 + 0.25 * np.sin(2 * math.pi * 7.5 * t))
    buzz = D.sweep(buzz, "low", lambda tt: 1300 + 500 * math.sin(math.pi * tt / s), order=2)
    air = D.filt(D.noise(s, r), "band", 3000, 1.2) * 0.22
    sparkle = D.osc(1320 * (1 + 0.01 * np.sin(2 * math.pi * 5 * t)), shape="sine") * 0.07 * (0.5 + 0.5 * np.sin(2 * math.pi * 13 * t))
    hold = np.clip(t / 0.1, 0, 1) * np.clip((s - t) / 0.18, 0, 1)
    x = (buzz + air + sparkle) * hold
    save("ki_charge", x, r, 0.0)  # no room tail: the restart follows straight on

    r = rng_for("charge_full")
    x = mix((bell(1318.5, 1.2, decay=0.7), 0.7), (bell(1975.5, 1.2, decay=0.5), 0.45),
            (D.filt(D.noise(0.5, r), "high", 6000) * D.env_exp(0.5, 0.12), 0.2))
    save("charge_full", x, r, 0.22, 0.9)

    r = rng_for("heavy_windup")
    s = 0.7
    x = mix((whoosh(r, s, 250, 2200, 0.85, 1.0, 3.0), 1.0),
            (D.osc(D.glide(55, 110, s), shape="saw") * D.env_swell(s, 0.85, 1.5, 3.0), 0.35))
    x = D.filt(x, "low", 5000)
    save("heavy_windup", x, r)

    r = rng_for("crescent_release")
    s = 0.55
    slice_ = D.sweep(D.noise(s, r), "band", lambda t: 6000 * (0.25 ** min(1, t / s)), 3.0) * D.env_exp(s, 0.12, 0.003)
    ring = D.osc(D.glide(1400, 600, s), shape="sine") * D.env_exp(s, 0.1, 0.002) * 0.25
    x = mix((slice_, 1.0), (ring, 1.0), (splash(r, 0.4, 700, 6), 0.45))
    save("crescent_release", x, r)

    r = rng_for("climb_grab")
    x = mix((D.filt(D.noise(0.12, r), "band", 2500, 0.8) * D.env_exp(0.12, 0.025, 0.002), 0.8),
            (thump(0.12, 260, 180, 0.02, 0.6, r), 0.6))
    save("climb_grab", x, r, 0.08)

    r = rng_for("dash")
    x = whoosh(r, 0.32, 400, 3200, 0.3, 1.0, 1.8, 900)
    save("dash", x, r, 0.1)

    r = rng_for("mantle")
    x = mix((D.filt(D.noise(0.3, r), "band", 1500, 0.6) * D.env_swell(0.3, 0.3, 1.0, 2.0), 0.7),
            (thump(0.3, 150, 90, 0.05, 0.4, r), 0.7), (whoosh(r, 0.3, 300, 1200, 0.6), 0.4))
    save("mantle", x, r)

    r = rng_for("wall_kick")
    x = mix((thump(0.3, 180, 70, 0.05, 0.9, r), 1.0), (whoosh(r, 0.3, 500, 2500, 0.25, 1.0, 2.0), 0.5))
    save("wall_kick", x, r)

    r = rng_for("ink_splat")
    save("ink_splat", splash(r, 0.42, 850, 12), r)

    r = rng_for("wave_rush")
    s = 1.3
    surge = whoosh(r, s, 150, 1400, 0.35, 0.6, 1.4, 250)
    rumble = D.filt(D.noise(s, r), "low", 180) * D.env_swell(s, 0.3, 1.0, 1.5) * 2.0
    x = mix((surge, 1.0), (rumble, 0.6), (drops(r, s, 20, 300, 1200, 1.0), 0.25))
    save("wave_rush", x, r, 0.15, 0.8)

    r = rng_for("rune_wave")
    s = 1.0
    gl = np.zeros(D.n_of(s))
    for i, f in enumerate([587.3, 880, 1174.7, 1318.5]):
        gl = D.place(gl, D.osc(f, s - i * 0.06) * D.env_exp(s - i * 0.06, 0.35, 0.01), i * 0.06, 0.3)
    x = mix((gl, 1.0), (whoosh(r, s, 200, 900, 0.4, 0.8, 2.0), 0.6))
    save("rune_wave", x, r, 0.25, 0.9)

    r = rng_for("rune_shot")
    s = 0.35
    zap = D.osc(D.glide(2200, 300, s, 0.6), shape="tri") * D.env_exp(s, 0.09, 0.001)
    puff = D.filt(D.noise(s, r), "band", 1200, 0.6) * D.env_exp(s, 0.05, 0.002)
    save("rune_shot", mix((zap, 0.6), (puff, 0.6)), r)

    # three swishes of the brush, each a step heavier than the last
    for i, (s, lo, hi, body) in enumerate([(0.22, 900, 4500, 0.0), (0.26, 700, 3800, 0.3), (0.36, 450, 3200, 0.7)], 1):
        r = rng_for(f"combo_{i}")
        x = whoosh(r, s, lo, hi, 0.35, 1.4, 2.2, lo * 1.2)
        if body:
            x = mix((x, 1.0), (thump(s, 140, 70, 0.06, 0.0), body * 0.5), (splash(r, s, 1000, 4 + 2 * i), body * 0.3))
        save(f"combo_{i}", x, r, 0.08)

    r = rng_for("heavy_impact")
    s = 0.9
    boom = thump(s, 90, 32, 0.22, 0.0)
    x = mix((boom, 1.0), (crack(r, 0.08, 2500, 0.02), 0.7), (splash(r, 0.6, 600, 14), 0.45),
            (D.filt(D.noise(s, r), "low", 300) * D.env_exp(s, 0.2), 0.4))
    save("heavy_impact", x, r, 0.2, 0.9)

    r = rng_for("body_fall")
    x = mix((thump(0.5, 95, 40, 0.08, 0.5, r), 1.0), (D.place(np.zeros(1), thump(0.25, 85, 45, 0.04), 0.16), 0.4),
            (D.filt(D.noise(0.4, r), "band", 1100, 0.4) * D.env_exp(0.4, 0.07), 0.35))
    save("body_fall", x, r)

    r = rng_for("get_up")
    rustle = D.filt(D.noise(0.45, r), "band", 2200, 0.5) * D.env_swell(0.45, 0.4, 1.2, 1.5)
    rustle *= 0.6 + 0.4 * np.abs(np.sin(2 * math.pi * 9 * D.time(0.45)))
    step = D.place(np.zeros(1), thump(0.15, 200, 120, 0.025, 0.5, r), 0.3)
    save("get_up", mix((rustle, 0.7), (step, 0.7)), r)

    r = rng_for("rune_burst")
    s = 0.8
    blast = D.filt(D.noise(s, r), "low", 2500) * D.env_exp(s, 0.12, 0.002)
    sparks = np.zeros(D.n_of(s))
    for _ in range(10):
        f = r.uniform(1500, 3500)
        d = r.uniform(0.08, 0.25)
        sparks = D.place(sparks, D.osc(D.glide(f, f * 1.5, d), shape="sine") * D.env_exp(d, d / 3), r.uniform(0, 0.3), 0.15)
    x = mix((blast, 1.0), (thump(s, 120, 40, 0.12, 0.0), 0.8), (sparks, 1.0))
    save("rune_burst", x, r, 0.2, 0.8)

    r = rng_for("blink")
    s = 0.3
    zip_ = D.osc(D.glide(300, 3000, s, 1.5), shape="sine") * D.env_swell(s, 0.8, 1.0, 4.0)
    air = D.sweep(D.noise(s, r), "band", lambda t: 800 * (8 ** (t / s)), 2.0) * D.env_swell(s, 0.8, 2.0, 4.0)
    save("blink", mix((zip_, 0.5), (air, 0.7)), r, 0.2)

    r = rng_for("thunder")
    s = 2.2
    strike = crack(r, 0.15, 1500, 0.04)
    roll = D.filt(D.noise(s, r), "low", 220) * D.env_exp(s, 0.6, 0.05)
    roll *= 0.6 + 0.4 * D.filt(np.abs(D.noise(s, r)), "low", 6) / 0.5
    x = mix((strike, 1.0), (roll, 2.5), (thump(s, 60, 30, 0.4, 0.0), 0.6))
    save("thunder", x, r, 0.25, 1.0)

    r = rng_for("parry")
    s = 0.7
    clang = bell(740, s, ((1, 1.0, 1.0), (2.32, 0.7, 0.7), (3.91, 0.5, 0.5), (5.17, 0.4, 0.35), (6.8, 0.3, 0.25)), 0.35)
    x = mix((clang, 0.8), (crack(r, 0.05, 4000, 0.008), 0.8), (whoosh(r, 0.25, 1200, 5000, 0.2), 0.3))
    save("parry", x, r, 0.2, 0.8)

    r = rng_for("cannon_charge")
    s = 1.4
    t = D.time(s)
    whine = D.osc(D.glide(180, 1400, s, 0.8), shape="saw") * (0.7 + 0.3 * np.sin(2 * math.pi * (6 + 10 * t / s) * t))
    whine = D.filt(whine, "low", 3500)
    hum = D.osc(55, s, "saw") * 0.4
    x = (whine * 0.6 + D.filt(hum, "low", 300)) * D.env_swell(s, 0.92, 1.5, 3.0)
    save("cannon_charge", x, r, 0.12)

    r = rng_for("cannon_shot")
    s = 0.7
    x = mix((thump(s, 140, 40, 0.12, 0.0), 1.0), (D.filt(D.noise(s, r), "low", 3500) * D.env_exp(s, 0.08, 0.001), 0.9),
            (D.osc(D.glide(900, 200, 0.2), shape="square") * D.env_exp(0.2, 0.05), 0.15))
    save("cannon_shot", x, r, 0.2, 0.8)

    r = rng_for("cannon_final")
    s = 1.9
    x = mix((thump(s, 110, 25, 0.4, 0.0), 1.0), (D.filt(D.noise(s, r), "low", 2500) * D.env_exp(s, 0.25, 0.002), 0.9),
            (crack(r, 0.1, 2000, 0.03), 0.6), (D.filt(D.noise(s, r), "low", 120) * D.env_exp(s, 0.7, 0.05), 1.2),
            (splash(r, 1.0, 500, 20), 0.3))
    save("cannon_final", x, r, 0.3, 1.2)

    r = rng_for("brush_whoosh")
    save("brush_whoosh", whoosh(r, 0.38, 350, 2400, 0.4, 0.9, 1.8), r, 0.1)

    r = rng_for("ki_jump")
    s = 0.55
    lift = whoosh(r, s, 300, 2800, 0.3, 1.0, 1.6, 1500)
    shimmer = np.zeros(D.n_of(s))
    for i, f in enumerate([1046.5, 1568, 2093]):
        shimmer = D.place(shimmer, D.osc(f, 0.3) * D.env_exp(0.3, 0.1), 0.03 + 0.05 * i, 0.2)
    # the Ki itself: a bright rising surge under the air, so a Ki jump never passes for a dash
    surge = D.osc(D.glide(330, 1320, 0.28, 0.7), shape="saw") * D.env_swell(0.28, 0.6, 1.2, 2.0)
    surge = D.filt(surge, "band", 1400, 0.6)
    save("ki_jump", mix((lift, 0.8), (shimmer, 1.0), (surge, 0.35), (thump(0.2, 130, 80, 0.03, 0.3, r), 0.5)), r, 0.15)

    r = rng_for("impact_heavy")
    s = 0.5
    x = mix((thump(s, 120, 45, 0.09, 0.0), 1.0), (crack(r, 0.07, 2000, 0.015), 0.9), (splash(r, 0.35, 900, 8), 0.35))
    save("impact_heavy", x, r, 0.12)

    r = rng_for("impact_light")
    s = 0.22
    x = mix((crack(r, 0.05, 3000, 0.01), 1.0), (thump(s, 220, 120, 0.03, 0.0), 0.6),
            (D.filt(D.noise(s, r), "band", 1500, 0.8) * D.env_exp(s, 0.03), 0.4))
    save("impact_light", x, r, 0.08)


# ---------------------------------------------------------------- the interface

def ui_sounds():
    r = rng_for("ui_click")
    wood = bell(1750, 0.08, ((1, 1.0, 1.0), (2.6, 0.4, 0.5)), 0.015)
    save("ui_click", mix((wood, 1.0), (crack(r, 0.02, 5000, 0.002), 0.3)), r, 0.05, 0.2)

    r = rng_for("ui_hover")
    save("ui_hover", D.osc(2600, 0.05) * D.env_exp(0.05, 0.008, 0.001), r, 0.05, 0.2)

    r = rng_for("ui_back")
    x = D.place(bell(1320, 0.07, ((1, 1.0, 1.0), (2.6, 0.3, 0.5)), 0.015), bell(990, 0.1, ((1, 1.0, 1.0),), 0.02), 0.055)
    save("ui_back", x, r, 0.05, 0.2)

    # the countdown: a taiko hit for each number and a bigger one with a chord for GO
    r = rng_for("count_tick")
    x = mix((thump(0.4, 150, 95, 0.09, 0.6, r), 1.0), (bell(1200, 0.15, ((1, 1.0, 1.0),), 0.03), 0.25))
    save("count_tick", x, r, 0.15, 0.6)

    r = rng_for("count_go")
    s = 1.0
    stab = chord([293.7, 440, 587.3, 880], s, "saw") * D.env_exp(s, 0.25, 0.005)
    stab = D.filt(stab, "low", 3000)
    x = mix((thump(s, 120, 60, 0.18, 0.7, r), 1.0), (stab, 0.7), (crack(r, 0.08, 3000, 0.02), 0.4))
    save("count_go", x, r, 0.25, 0.9)

    r = rng_for("rune_ok")
    x = D.place(bell(987.8, 0.5, decay=0.3), bell(1480, 0.45, decay=0.3), 0.09, 0.9)
    save("rune_ok", x, r, 0.2, 0.7)

    r = rng_for("well_alert")
    s = 0.9
    x = np.zeros(1)
    for at in (0.0, 0.32):
        gong = bell(440, 0.55, ((1, 1.0, 1.0), (1.5, 0.5, 0.6), (2.0, 0.4, 0.5)), 0.25)
        x = D.place(x, gong * (0.8 + 0.4 * np.sin(2 * math.pi * 12 * D.time(0.55))), at)
    save("well_alert", x, r, 0.15, 0.6)

    r = rng_for("geyser")
    s = 2.0
    rumble = D.filt(D.noise(s, r), "low", 160) * D.env_swell(s, 0.35, 1.0, 1.5) * 2.5
    hiss = whoosh(r, s, 400, 3000, 0.4, 0.5, 1.6, 1500)
    x = mix((rumble, 0.7), (hiss, 0.8), (drops(r, s, 30, 300, 1400, 1.6), 0.3))
    save("geyser", x, r, 0.2, 1.0)


def main():
    fighter_sounds()
    ui_sounds()


if __name__ == "__main__":
    main()
