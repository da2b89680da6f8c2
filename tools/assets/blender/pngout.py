# A small PNG writer (RGBA, 8 bits), so the model generator needs nothing beyond Blender's Python.
import struct
import zlib


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) with y = 0 the top row."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(bytes(pixel(x, y)))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    out += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    out += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(out)


def write_atlas(path, colours, cells=4, cell_px=16):
    """A cells x cells grid of flat colour cells; cells past the list repeat the first colour. Each
    cell darkens a little toward its lower edge, a hint of shading the toon look keeps."""
    size = cells * cell_px

    def pixel(x, y):
        i = (y // cell_px) * cells + (x // cell_px)
        c = colours[i] if i < len(colours) else colours[0]
        fy = (y % cell_px) / float(cell_px - 1)
        k = 1.0 - 0.06 * max(0.0, fy - 0.7) / 0.3
        return (int(c[0] * k), int(c[1] * k), int(c[2] * k), 255)

    write_png(path, size, size, pixel)
