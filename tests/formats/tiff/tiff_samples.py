#!/usr/bin/python3
# Writes TIFF files with tifffile in every photometric interpretation, depth and layout it
# writes, and beside each the plane a reader must produce from it: the source array taken
# through the sample rules of the readers, computed here with numpy (colour channels, then
# Alpha; opaque when the file has no extra sample), turned by the Orientation tag.
#
#   tiff_samples.py <folder>   ->  <folder>/manifest.json, <name>.tif, <name>.expected
import json
import os
import sys

import numpy as np
import tifffile

out = sys.argv[1]
rng = np.random.default_rng(20240611)
manifest = []

# ---- the sample rules, one vectorised function per stored type ----


def half_rule(words, inverted):
    # Bits widened without special cases (exponent + 112), clamped by encoding, less 2^-15.
    w = words.astype(np.uint32)
    def widen(x):
        bits = ((x & 0x8000) << 16) | ((((x >> 10) & 0x1F) + 112) << 23) | ((x & 0x3FF) << 13)
        return bits.astype(np.uint32).view(np.float32)
    f = widen(w)
    w = np.where(f < 0, 0, np.where(f > 1, 0x3C00, w)).astype(np.uint32)
    v = (widen(w) - np.float32(2.0 ** -15)).astype(np.float32)
    return (np.float32(1) - v).astype(np.float32) if inverted else v


def convert(data, inverted, lab):
    """data: (h, w, samples) as stored; returns the converted samples in the plane's type."""
    dt = data.dtype
    c = np.arange(data.shape[-1])
    if dt in (np.uint8, np.int8):
        v = data.view(np.uint8).astype(np.int64)
        if lab:
            v = np.where((c == 1) | (c == 2), v ^ 0x80, v)
        elif inverted:
            v = np.where(c < 4, 255 - v, v)
        return v.astype(np.uint8)
    if dt in (np.uint16, np.int16):
        v = data.view(np.uint16).astype(np.int64)
        if lab:
            v = np.where((c == 1) | (c == 2), v ^ 0x8000, v)
        elif inverted:
            v = np.where(c < 4, 65535 - v, v)
        return v.astype(np.uint16)
    if dt == np.float16:
        return half_rule(data.view(np.uint16), inverted)
    if dt in (np.uint32, np.int32):
        v = data.view(np.uint32).astype(np.float32) / np.float32(4294967296.0)
    elif dt in (np.uint64, np.int64):
        v = data.view(np.uint64).astype(np.float32) / np.float32(2.0 ** 64)
    elif dt == np.float32:
        d = data.astype(np.float64)
        d = np.where(d < 0, 0.0, np.where(d > 1, 1.0, d))
        v = (d + 0.0).astype(np.float32)
    elif dt == np.float64:
        d = np.where(data < 0, 0.0, np.where(data > 1, 1.0, data))
        if inverted:
            return ((1.0 - d) + 0.0).astype(np.float32)
        return (d + 0.0).astype(np.float32)
    else:
        raise ValueError(dt)
    v = v.astype(np.float32)
    return (np.float32(1) - v).astype(np.float32) if inverted else v


def opaque(dtype):
    return {np.dtype(np.uint8): 255, np.dtype(np.uint16): 65535, np.dtype(np.float32): 1.0}[np.dtype(dtype)]


def turn(a, orientation):
    # TIFF orientation of the stored rows to the upright picture.
    if orientation == 2:
        return a[:, ::-1]
    if orientation == 3:
        return a[::-1, ::-1]
    if orientation == 4:
        return a[::-1, :]
    if orientation == 5:
        return a.transpose(1, 0, 2)
    if orientation == 6:
        return np.rot90(a, -1)
    if orientation == 7:
        return a.transpose(1, 0, 2)[::-1, ::-1]
    if orientation == 8:
        return np.rot90(a, 1)
    return a


SPACES = {'minisblack': 1, 'miniswhite': 1, 'rgb': 2, 'palette': 2, 'separated': 3, 'cielab': 4}
TYPES = {np.dtype(np.uint8): -1, np.dtype(np.uint16): -2, np.dtype(np.float32): -3}


def add(name, data, photometric, colours, extras=0, colormap=None, orientation=1, **options):
    """data is (h, w, samples) as stored; colours the colour samples; extras the extra samples."""
    path = os.path.join(out, name + '.tif')
    kwargs = dict(photometric=photometric, **options)
    if extras:
        kwargs['extrasamples'] = options.pop('extrakinds', [2] * extras)
    kwargs.pop('extrakinds', None)
    if colormap is not None:
        kwargs['colormap'] = colormap
    if orientation != 1:
        kwargs['extratags'] = [(274, 'H', 1, orientation, True)]
    if data.shape[-1] == 1:
        kwargs.pop('planarconfig', None)
        options.pop('planarconfig', None)
    if options.get('planarconfig') == 'separate':
        stored = np.moveaxis(data, -1, 0)
    else:
        stored = data[..., 0] if data.shape[-1] == 1 else data
    tifffile.imwrite(path, stored, **kwargs)
    inverted = photometric == 'miniswhite'
    lab = photometric == 'cielab' and data.dtype in (np.uint8, np.int8, np.uint16, np.int16)
    if photometric == 'palette':
        index = data[..., 0].astype(np.int64)
        if data.dtype.itemsize == 1:
            rgb = (colormap[:, index] >> 8).astype(np.uint8)
            plane_type = np.uint8
        else:
            rgb = colormap[:, index].astype(np.uint16)
            plane_type = np.uint16
        planes = [rgb[0], rgb[1], rgb[2]]
        if extras:
            planes.append(convert(data[..., 1:2], False, False)[..., 0].astype(plane_type))
        else:
            planes.append(np.full(index.shape, opaque(plane_type), plane_type))
        expected = np.stack(planes, -1)
    else:
        converted = convert(data, inverted, lab)
        taken = converted[..., :colours + (1 if extras else 0)]
        if not extras:
            alpha = np.full(taken.shape[:2] + (1,), opaque(taken.dtype), taken.dtype)
            taken = np.concatenate([taken, alpha], -1)
        expected = taken
    expected = np.ascontiguousarray(turn(expected, orientation))
    expected.astype(expected.dtype.newbyteorder('<')).tofile(os.path.join(out, name + '.expected'))
    manifest.append({'name': name, 'width': int(expected.shape[1]), 'height': int(expected.shape[0]),
                     'colorSpace': SPACES[photometric], 'type': TYPES[expected.dtype]})


def samples(h, w, n, dtype):
    dt = np.dtype(dtype)
    if dt.kind == 'f':
        a = rng.uniform(-0.2, 1.2, size=(h, w, n)).astype(dtype)
        a.flat[0] = 0
        a.flat[1] = 1
        return a
    info = np.iinfo(dt)
    a = rng.integers(info.min, info.max, size=(h, w, n), dtype=dt, endpoint=True)
    a.flat[0] = info.min
    a.flat[1] = info.max
    return a


H, W = 23, 37
layouts = {
    'strips': dict(rowsperstrip=5),
    'planes': dict(planarconfig='separate', rowsperstrip=7),
    'tiles': dict(tile=(16, 16)),
    'tileplanes': dict(tile=(16, 32), planarconfig='separate'),
    'deflate': dict(compression='zlib', rowsperstrip=4),
    'bigendian': dict(byteorder='>', compression='zlib', tile=(16, 16)),
}

# Grey and MinIsWhite of every depth tifffile writes, with and without alpha.
for dtype in (np.uint8, np.uint16, np.int16, np.uint32, np.uint64, np.float16, np.float32, np.float64):
    for layout, options in layouts.items():
        for alpha in (0, 1):
            for photometric in ('minisblack', 'miniswhite'):
                if dtype == np.float16 and photometric == 'miniswhite' and alpha:
                    continue
                name = f'{photometric}_{np.dtype(dtype).name}_{layout}_{alpha}'
                add(name, samples(H, W, 1 + alpha, dtype), photometric, 1, alpha, **dict(options))

# RGB and CMYK of every depth and layout, with alpha and an unused extra sample.
for dtype in (np.uint8, np.uint16, np.uint32, np.float32, np.float64):
    for layout, options in layouts.items():
        add(f'rgb_{np.dtype(dtype).name}_{layout}', samples(H, W, 3, dtype), 'rgb', 3, **dict(options))
        add(f'rgba_{np.dtype(dtype).name}_{layout}', samples(H, W, 4, dtype), 'rgb', 3, 1, **dict(options))
        add(f'cmyka_{np.dtype(dtype).name}_{layout}', samples(H, W, 5, dtype), 'separated', 4, 1, **dict(options))
    # Five samples, two extras: the alpha is sample 3, sample 4 is not read.
    add(f'rgb_two_extras_{np.dtype(dtype).name}', samples(H, W, 5, dtype), 'rgb', 3, 2, extrakinds=[0, 0])
    add(f'rgb_two_extras_planes_{np.dtype(dtype).name}', samples(H, W, 5, dtype), 'rgb', 3, 2, extrakinds=[2, 0],
        planarconfig='separate')

# CIELab: 8 and 16 bits with signed a and b; 32-bit float through the plain rule.
for dtype in (np.uint8, np.uint16, np.float32):
    for layout, options in layouts.items():
        add(f'lab_{np.dtype(dtype).name}_{layout}', samples(H, W, 3, dtype), 'cielab', 3, **dict(options))
        add(f'laba_{np.dtype(dtype).name}_{layout}', samples(H, W, 4, dtype), 'cielab', 3, 1, **dict(options))

# Associated alpha (ExtraSamples 1): the colours are stored multiplied by the alpha and read
# back divided by it, rounded to nearest and limited to full; alpha 0 keeps the stored colours.
def associated(h, w, colours, dtype):
    dt = np.dtype(dtype)
    top = 1.0 if dt.kind == 'f' else float(np.iinfo(dt).max)
    alpha = rng.uniform(0, 1, size=(h, w, 1))
    alpha.flat[0] = 0
    alpha.flat[1] = 1
    colour = rng.uniform(0, 1, size=(h, w, colours)) * alpha
    if dt.kind == 'f':
        return np.concatenate([colour, alpha], -1).astype(dtype)
    return np.rint(np.concatenate([colour, alpha], -1) * top).astype(dtype)


def divided(stored, colours):
    a = stored[..., colours:colours + 1]
    c = stored[..., :colours]
    if stored.dtype.kind == 'f':
        with np.errstate(divide='ignore', invalid='ignore'):
            q = np.minimum(c / a, np.float32(1)).astype(np.float32)
        return np.concatenate([np.where(a > 0, q, c), a], -1).astype(np.float32)
    top = int(np.iinfo(stored.dtype).max)
    ai = a.astype(np.int64)
    q = np.minimum((c.astype(np.int64) * top + ai // 2) // np.maximum(ai, 1), top)
    return np.concatenate([np.where(ai > 0, q, c), a], -1).astype(stored.dtype)


for dtype in (np.uint8, np.uint16, np.float32):
    for photometric, colours in (('minisblack', 1), ('rgb', 3), ('separated', 4)):
        for layout in ('strips', 'planes', 'tiles'):
            stored = associated(H, W, colours, dtype)
            name = f'associated_{photometric}_{np.dtype(dtype).name}_{layout}'
            path = os.path.join(out, name + '.tif')
            options = dict(layouts[layout])
            if options.get('planarconfig') == 'separate':
                tifffile.imwrite(path, np.moveaxis(stored, -1, 0), photometric=photometric, extrasamples=[1], **options)
            else:
                tifffile.imwrite(path, stored, photometric=photometric, extrasamples=[1], **options)
            divided(stored, colours).astype(stored.dtype.newbyteorder('<')).tofile(os.path.join(out, name + '.expected'))
            manifest.append({'name': name, 'width': W, 'height': H, 'colorSpace': SPACES[photometric],
                             'type': TYPES[stored.dtype]})

# Palette images of 8 and 16 bits.
for dtype, entries in ((np.uint8, 256), (np.uint16, 65536)):
    colormap = rng.integers(0, 65535, size=(3, entries), dtype=np.uint16, endpoint=True)
    for layout, options in layouts.items():
        add(f'palette_{np.dtype(dtype).name}_{layout}', samples(H, W, 1, dtype), 'palette', 3,
            colormap=colormap, **dict(options))

# Orientations 2 to 8, strips and tiles.
for orientation in range(1, 9):
    add(f'orientation_{orientation}', samples(H, W, 3, np.uint8), 'rgb', 3, orientation=orientation)
    add(f'orientation_{orientation}_tiles', samples(H, W, 4, np.uint16), 'rgb', 3, 1, orientation=orientation,
        tile=(16, 16))

with open(os.path.join(out, 'manifest.json'), 'w') as f:
    json.dump(manifest, f)
