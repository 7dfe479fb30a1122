# Installing the portable program folder, and its .tar.gz.
