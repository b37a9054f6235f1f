"""What the kill scripts read of a table without the program: its header."""
import struct


def header(table):
    """The field names and the record count in a table's header."""
    with open(table, "rb") as f:
        head = f.read(32)
        count = struct.unpack("<I", head[4:8])[0]
        length = struct.unpack("<H", head[8:10])[0]
        rest = f.read(length - 32)
    names = []
    for at in range(0, len(rest) - 31, 32):
        if rest[at] == 0x0D:
            break
        names.append(rest[at:at + 11].split(b"\0")[0].decode("ascii"))
    return names, count
