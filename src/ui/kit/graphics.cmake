# Icons, flags, node badges and the shader background.
