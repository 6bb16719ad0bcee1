local a = {}
local seed = 12345
for i = 0, 99999 do seed = (seed * 1103515 + 12345) % 2147483; a[i] = seed end
local function qsort(lo, hi)
  local i, j, p = lo, hi, a[(lo + hi) // 2]
  repeat
    while a[i] < p do i = i + 1 end
    while a[j] > p do j = j - 1 end
    if i <= j then a[i], a[j] = a[j], a[i]; i = i + 1; j = j - 1 end
  until i > j
  if lo < j then qsort(lo, j) end
  if i < hi then qsort(i, hi) end
end
qsort(0, 99999)
for i = 1, 99999 do if a[i - 1] > a[i] then print("unsorted") end end
print(a[0] .. " " .. a[50000] .. " " .. a[99999])
