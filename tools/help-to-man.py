#!/usr/bin/env python3
"""Writes velmora-cli's manual page from its own help texts, so the page never says other than --help.

Usage: help-to-man.py VELMORA_CLI OUTPUT.1
"""
import datetime
import os
import subprocess
import sys


def run(program, *arguments):
    return subprocess.run([program, *arguments], check=True, capture_output=True, text=True).stdout


def roff(text):
    lines = []
    for line in text.rstrip("\n").split("\n"):
        line = line.replace("\\", "\\e").replace("-", "\\-")
        if line.startswith((".", "'")):
            line = "\\&" + line
        lines.append(line)
    return "\n".join(lines)


def installed_folder(text, program):
    """The help names the data folder of the run that printed it, here the build's; the page is read where
    the program is installed, so it names the folder an installed program uses instead."""
    folder = os.path.dirname(os.path.realpath(program))
    lines = []
    for line in text.split("\n"):
        if line.strip() == folder:
            line = line[: len(line) - len(line.lstrip())] + "~/.config/velmora, or a portable copy's own folder"
        lines.append(line)
    return "\n".join(lines)


def main():
    program, output = sys.argv[1], sys.argv[2]
    version = run(program, "--version").split()[-1]
    overview = installed_folder(run(program, "--help"), program)
    commands = [word for word in ("convert", "read", "write", "verify", "diff", "merge", "image", "download")
                if f"\n  {word} " in overview]
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    date = (datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc).date() if epoch
            else datetime.date.today()).isoformat()
    page = [
        f'.TH VELMORA-CLI 1 "{date}" "velmora-cli {version}" "User Commands"',
        ".SH NAME",
        "velmora\\-cli \\- convert, transfer and download the contact lists of DMR radios",
        ".SH SYNOPSIS",
        ".B velmora\\-cli",
        "[\\-\\-data\\-dir DIR] COMMAND [ARGUMENTS]",
        ".SH DESCRIPTION",
        ".nf",
        roff(overview),
        ".fi",
    ]
    for command in commands:
        text = installed_folder(run(program, command, "--help"), program)
        page += [f".SH {command.upper()}", ".nf", roff(text), ".fi"]
    page += [".SH SEE ALSO", ".BR velmora (1)"]
    with open(output, "w", encoding="utf-8") as out:
        out.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
