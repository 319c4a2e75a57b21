#!/usr/bin/env python3
"""Merges subsets of one variable TrueType font back into a single font.

The subsets come from the same source font, so a glyph of the same name is the same glyph in each:
the first file is the base (its layout tables stay), and every glyph it lacks is copied from the
later files together with its outline, metrics, variation deltas and character mapping.
"""
import sys

from fontTools.ttLib import TTFont


def copy_glyph(base, other, name, added):
    if name in base["glyf"].glyphs or name in added:
        return
    glyph = other["glyf"][name]
    if glyph.isComposite():
        for component in glyph.components:
            copy_glyph(base, other, component.glyphName, added)
    added[name] = None
    base["glyf"].glyphs[name] = glyph
    base["hmtx"].metrics[name] = other["hmtx"].metrics[name]
    variations = other["gvar"].variations.get(name)
    if variations is not None:
        base["gvar"].variations[name] = variations


def main(output, first, *rest):
    base = TTFont(first, recalcTimestamp=False)
    base["glyf"].glyphs  # load every table we extend before changing the glyph order
    base["gvar"].variations
    base_cmap = base["cmap"]
    order = list(base.getGlyphOrder())
    added = {}
    for path in rest:
        other = TTFont(path)
        before = len(added)
        mapping = other.getBestCmap()
        for name in other.getGlyphOrder():
            copy_glyph(base, other, name, added)
        order.extend(list(added)[before:])
        for table in base_cmap.tables:
            if table.isUnicode():
                for code, name in mapping.items():
                    if code <= 0xFFFF or table.format in (12, 13):
                        table.cmap.setdefault(code, name)
    base.setGlyphOrder(order)
    base["glyf"].glyphOrder = order
    # The horizontal variation table indexes glyphs by number; without it renderers take advance
    # changes from the outline deltas, which the copied glyphs carry.
    del base["HVAR"]
    base["maxp"].numGlyphs = len(order)
    base.save(output)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: merge_subsets.py OUTPUT BASE.ttf [MORE.ttf...]")
    main(sys.argv[1], *sys.argv[2:])
