// Placeholder until the view lands.
int main() { return 0; }
