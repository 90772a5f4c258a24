// The local servers that stand in for the web services live in this folder.
