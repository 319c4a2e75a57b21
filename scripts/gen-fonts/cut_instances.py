#!/usr/bin/env python3
"""Cuts static instances at the given weights out of a variable font with a "wght" axis.

Qt before 6.7 cannot set a variable font's axes and shows only its default instance, so each
weight the client uses ships as a face of its own with the same family name.
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer


def main(variable, output_pattern, *weights):
    for weight in weights:
        font = TTFont(variable, recalcTimestamp=False)
        instance = instancer.instantiateVariableFont(font, {"wght": int(weight)}, updateFontNames=True)
        instance.save(output_pattern.format(weight=weight))


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit("usage: cut_instances.py VARIABLE.ttf OUTPUT-{weight}.ttf WEIGHT...")
    main(*sys.argv[1:])
