#!/usr/bin/env python3
"""Builds resources/countries.json, the storefront catalog, from the tables in resources/data/.

Run from anywhere: python3 tools/generate_countries_json.py
Every storefront of storefronts.tsv becomes one entry, in that file's order; appleAds is true
for the codes listed in apple-ads-countries.txt and market comes from market-factors.tsv.
"""

import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "resources" / "data"
OUTPUT = ROOT / "resources" / "countries.json"

MARKET_NOTE = (
    "Relative market size per storefront: GDP at official exchange rate (current US$, mostly 2024 "
    "estimates, CIA World Factbook final edition) divided by the US figure; us = 1.0. A proxy for "
    "App Store search volume, not a measurement."
)


def rows(name):
    """The rows of a tab-separated file, without comment lines."""
    lines = (DATA / name).read_text(encoding="utf-8").splitlines()
    return [line.split("\t") for line in lines if line and not line.startswith("#")]


def table(name):
    """A file with a header row, as a list of dicts."""
    header, *body = rows(name)
    return [dict(zip(header, row)) for row in body]


def fail(message):
    sys.exit(f"generate_countries_json: {message}")


def main():
    storefronts = table("storefronts.tsv")
    factors = {row["code"]: float(row["market"]) for row in table("market-factors.tsv")}
    ads = {row[0] for row in rows("apple-ads-countries.txt")}

    codes = [row["code"] for row in storefronts]
    if len(set(codes)) != len(codes):
        fail("a storefront code stands twice in storefronts.tsv")
    if "us" not in codes:
        fail("storefronts.tsv lacks us")
    if set(factors) != set(codes):
        fail("market-factors.tsv and storefronts.tsv list different codes")
    if not ads <= set(codes):
        fail(f"apple-ads-countries.txt names unknown codes: {sorted(ads - set(codes))}")

    countries = [
        {
            "code": row["code"],
            "storefrontId": int(row["storefront_id"]),
            "name": row["name"],
            "appleAds": row["code"] in ads,
            "market": factors[row["code"]],
        }
        for row in storefronts
    ]
    # One storefront per line keeps the file readable and its diffs small.
    entries = ",\n".join("  " + json.dumps(country, ensure_ascii=False) for country in countries)
    text = f'{{\n "market_note": {json.dumps(MARKET_NOTE)},\n "countries": [\n{entries}\n ]\n}}\n'
    json.loads(text)
    OUTPUT.write_text(text, encoding="utf-8")
    print(f"wrote {len(countries)} storefronts ({sum(c['appleAds'] for c in countries)} with Apple Ads) to {OUTPUT}")


if __name__ == "__main__":
    main()
