// SDL backend placeholder.
