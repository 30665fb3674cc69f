// The artwork library is its resources; a static library still needs one source of its own.
