"""Writes a font holding only the ten digits of an Inter face, in their tabular forms.

Usage: make_tabular_digits.py SOURCE.otf OUTPUT.otf FAMILY STYLE
The digits take the glyphs that the face's "tnum" feature would choose, and every digit
gets the widest of their advances, so all ten are exactly as wide as one another.
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def tabular_forms(font):
    forms = {}
    gsub = font["GSUB"].table
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag != "tnum":
            continue
        for index in record.Feature.LookupListIndex:
            for table in gsub.LookupList.Lookup[index].SubTable:
                forms.update(getattr(table, "mapping", None) or {})
    return forms


def main(source, output, family, style):
    font = TTFont(source)
    digits = {code: font.getBestCmap()[code] for code in range(0x30, 0x3A)}
    forms = tabular_forms(font)
    for table in font["cmap"].tables:
        for code, glyph in digits.items():
            if code in table.cmap:
                table.cmap[code] = forms.get(glyph, glyph)

    options = subset.Options()
    options.layout_features = []
    options.name_IDs = []
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=list(digits))
    subsetter.subset(font)

    metrics = font["hmtx"].metrics
    glyphs = [font.getBestCmap()[code] for code in digits]
    widest = max(metrics[glyph][0] for glyph in glyphs)
    for glyph in glyphs:
        metrics[glyph] = (widest, metrics[glyph][1])

    names = font["name"]
    names.names = []
    for name_id, text in ((1, family), (2, style), (4, f"{family} {style}"),
                          (6, f"{family}-{style}".replace(" ", "")), (16, family), (17, style)):
        names.setName(text, name_id, 3, 1, 0x409)
    font.save(output)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
