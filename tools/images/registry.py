"""The list of images to make: each entry is a file name, its nominal size in
game units (the 1x pixel size) and a function that returns its SVG text."""

IMAGES = []


def image(name, w, h):
    """Decorator: register fn() -> svg text as the image `name` (with its
    extension, .png or .jpg) of w by h units."""
    def deco(fn):
        IMAGES.append((name, w, h, fn))
        return fn
    return deco


def add(name, w, h, fn):
    IMAGES.append((name, w, h, fn))
