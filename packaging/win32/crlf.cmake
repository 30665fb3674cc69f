# Copies the text file IN to OUT with Windows' line ends (CR LF), for Notepad.
# cmake -DIN=file -DOUT=file -P crlf.cmake
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
