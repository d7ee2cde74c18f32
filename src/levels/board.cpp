// Board model placeholder; replaced by the level model.
