// The entry point passes the arguments unchanged to MyMain, whose result becomes the exit status.
int MyMain(int argc, char** argv);

int main(int argc, char** argv) { return MyMain(argc, argv); }
