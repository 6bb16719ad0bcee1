local parts = {}
for i = 1, 200000 do parts[#parts + 1] = tostring(i % 10) end
local s = table.concat(parts)
local count, p = 0, string.find(s, "789", 1, true)
while p do count = count + 1; p = string.find(s, "789", p + 1, true) end
print(#s, count)
