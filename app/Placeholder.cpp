// (application sources follow)
