# Copies IN to OUT with DOS line ends (CR LF), as Windows's own editor wants
# them (cmake -P). Bytes stay as they are otherwise: UTF-8 stays UTF-8.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
