// The game's entry point; the app layer fills this in.
int main() { return 0; }
