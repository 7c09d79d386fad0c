// Placeholder translation unit so the game library has a source before the game lands.
