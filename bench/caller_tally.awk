# The benchmark's peer: the tallies of a 12.0 caller log (downloads and
# uploads attempted and successful, protocol letters, date span, and the
# downloaded files by count), as a sysop would write them in plain awk.
# Usage: awk -f caller_tally.awk CALLER
BEGIN { letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ" }
{
  mark = substr($0, 3, 1)
  if (mark == "-" || mark == ":") {  # a date line, or a 10.0/11.x time line
    date = mark == "-" ? substr($0, 1, 8) : substr($0, 8, 8)
    if (first == "") first = date
    last = date
    next
  }
  bracket = substr($0, 7, 3)
  if (bracket == "(D)" || bracket == "[D]") down = 1
  else if (bracket == "(U)" || bracket == "[U]") down = 0
  else next
  text = substr($0, 11)
  if (substr(text, 1, 8) == "Menu Sel") next
  blank = index(text, " ")
  if (blank) { name = substr(text, 1, blank - 1); result = substr(text, blank + 1) }
  else { name = text; result = "" }
  ok = 1
  if (substr(result, 1, 15) == "Completed using") {
    letter = substr(result, 17, 1)
    if (letter != "" && index(letters, letter)) {
      if (down) downProtocol[letter]++; else upProtocol[letter]++
    }
  } else if (substr(result, 1, 7) == "Aborted") ok = 0
  if (down) {
    downAttempted++
    if (ok) { downSuccessful++; files[name]++ }
  } else {
    upAttempted++
    if (ok) upSuccessful++
  }
}
function percent(part, whole) { return whole ? 100 * part / whole : 0 }
function protocols(title, table, base,   i, l, line) {
  line = title
  for (i = 1; i <= 26; i++) {
    l = substr(letters, i, 1)
    if (l in table) line = line sprintf("%s(%.1f%%)  ", l, percent(table[l], base))
  }
  print line
}
END {
  printf "              Statistics from %s to %s\n\n", first, last
  printf "              Downloads:  %d attempted, %d successful: %.0f%%\n",
    downAttempted, downSuccessful, percent(downSuccessful, downAttempted)
  printf "              Uploads:    %d attempted, %d successful: %.0f%%\n\n",
    upAttempted, upSuccessful, percent(upSuccessful, upAttempted)
  protocols("   Download protocol: ", downProtocol, downSuccessful)
  protocols("     Upload protocol: ", upProtocol, upSuccessful)
  unique = 0
  for (name in files) unique++
  printf "\n   Total unique files downloaded: %d\n", unique
  if (upSuccessful) printf "    Download to upload ratio: %.1f to 1\n", downSuccessful / upSuccessful
  else print "      No files uploaded!"
  sorter = "LC_ALL=C sort -k1,1nr -k2,2"
  for (name in files) print files[name], name | sorter
  close(sorter)
}
