# The main window's shell, its bars and page stack.
