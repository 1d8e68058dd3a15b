#!/usr/bin/python3
"""PSD files written by psd-tools, and psd-tools' own decode of a file's merged image.

  psd_fixtures.py make MODE COMPRESSION IN.ppm OUT.psd   MODE is RGB, L or CMYK; 0 raw, 1 RLE
  psd_fixtures.py merged FILE MODE                        raw 8-bit samples of topil() on stdout
  psd_fixtures.py records FILE                            the layer records and their decoded
                                                          channels (hex) as JSON on stdout
  psd_fixtures.py composite FILE                          header, decoded merged image (hex per
                                                          channel), resources and the layer count
  psd_fixtures.py tree FILE                               the layer tree as psd-tools' API shows it
"""
import json
import sys
import warnings

from PIL import Image
from psd_tools import PSDImage
from psd_tools.constants import Compression


def layer_info(psd):
    section = psd.layer_and_mask_information
    info = section.layer_info
    if (info is None or not info.layer_records) and section.tagged_blocks is not None:
        from psd_tools.constants import Tag
        for tag in (Tag.LAYER_16, Tag.LAYER_32):
            if tag in section.tagged_blocks:
                info = section.tagged_blocks.get_data(tag)
    return info


def composite(path):
    from psd_tools.psd import PSD
    from psd_tools.constants import Resource
    with open(path, "rb") as f:
        psd = PSD.read(f)
    h = psd.header
    out = {"version": h.version, "channels": h.channels, "width": h.width, "height": h.height,
           "depth": h.depth, "mode": int(h.color_mode),
           "compression": int(psd.image_data.compression),
           "data": [d.hex() for d in psd.image_data.get_data(h, split=True)]}
    resources = psd.image_resources
    out["resources"] = sorted(int(k) for k in resources.keys())
    if Resource.RESOLUTION_INFO in resources:
        r = resources.get_data(Resource.RESOLUTION_INFO)
        out["resolution"] = [float(r.horizontal) / 65536.0, int(r.horizontal_unit),
                             float(r.vertical) / 65536.0, int(r.vertical_unit)]
    if Resource.ALPHA_IDENTIFIERS in resources:
        out["alpha_ids"] = [int(v) for v in resources.get_data(Resource.ALPHA_IDENTIFIERS)]
    if Resource.LAYER_SELECTION_IDS in resources:
        out["selected"] = [int(v) for v in resources.get_data(Resource.LAYER_SELECTION_IDS)]
    if Resource.ICC_PROFILE in resources:
        out["icc_bytes"] = len(resources.get_data(Resource.ICC_PROFILE))
    if Resource.EXIF_DATA_1 in resources:
        exif = Image.Exif()
        exif.load(bytes(resources.get_data(Resource.EXIF_DATA_1)))
        sub = exif.get_ifd(0x8769)
        out["exif"] = {str(k): str(v) for k, v in list(exif.items()) + list(sub.items())
                       if not isinstance(v, bytes) or k == 36864}
    info = layer_info(psd)
    out["layer_count"] = int(info.layer_count) if info is not None else 0
    return out


def tree(group):
    out = []
    for layer in group:
        mode = layer.blend_mode.value
        entry = {"name": layer.name, "kind": layer.kind, "visible": bool(layer.visible),
                 "opacity": int(layer.opacity), "id": int(layer.layer_id),
                 "blend": mode.decode("latin1") if isinstance(mode, bytes) else str(mode),
                 "bbox": list(layer.bbox)}
        if layer.mask is not None and layer.mask.bbox is not None:
            entry["mask"] = list(layer.mask.bbox)
            entry["mask_disabled"] = bool(layer.mask.disabled)
        if layer.is_group():
            entry["children"] = tree(layer)
        out.append(entry)
    return out


def main():
    warnings.simplefilter("ignore")
    if sys.argv[1] == "make":
        mode, compression, source, target = sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
        image = Image.open(source).convert(mode)
        PSDImage.frompil(image, compression=Compression(compression)).save(target)
    elif sys.argv[1] == "merged":
        image = PSDImage.open(sys.argv[2]).topil()
        if image.mode != sys.argv[3]:
            image = image.convert(sys.argv[3])
        sys.stdout.buffer.write(image.tobytes())
    elif sys.argv[1] == "layers":
        # The layers composed anew, masks applied, not the file's merged image.
        image = PSDImage.open(sys.argv[2]).composite(force=True)
        if image.mode != sys.argv[3]:
            image = image.convert(sys.argv[3])
        sys.stdout.buffer.write(image.tobytes())
    elif sys.argv[1] == "records":
        from psd_tools.psd import PSD
        with open(sys.argv[2], "rb") as f:
            psd = PSD.read(f)
        section = psd.layer_and_mask_information
        info = section.layer_info
        if (info is None or not info.layer_records) and section.tagged_blocks is not None:
            from psd_tools.constants import Tag
            for tag in (Tag.LAYER_16, Tag.LAYER_32):
                if tag in section.tagged_blocks:
                    info = section.tagged_blocks.get_data(tag)
        out = []
        for record, channels in zip(info.layer_records, info.channel_image_data):
            layer = {"rect": [record.left, record.top, record.right, record.bottom],
                     "opacity": record.opacity, "key": record.blend_mode.value.decode("latin1"),
                     "name": record.name, "channels": [],
                     "protected": bool(record.flags.transparency_protected),
                     "visible": bool(record.flags.visible)}
            for entry, data in zip(record.channel_info, channels):
                w, h = record.width, record.height
                if entry.id == -2:
                    w, h = record.mask_data.width, record.mask_data.height
                decoded = data.get_data(w, h, psd.header.depth, psd.header.version)
                layer["channels"].append([int(entry.id), entry.length, decoded.hex()])
            out.append(layer)
        sys.stdout.write(json.dumps(out))
    elif sys.argv[1] == "composite":
        sys.stdout.write(json.dumps(composite(sys.argv[2])))
    elif sys.argv[1] == "tree":
        image = PSDImage.open(sys.argv[2])
        sys.stdout.write(json.dumps({"layers": tree(image), "composite": image.topil().mode}))
    else:
        sys.exit(2)


if __name__ == "__main__":
    main()
