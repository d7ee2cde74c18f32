// Game state placeholder.
