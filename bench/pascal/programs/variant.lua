local total = 0
for i = 1, 1000000 do
  local v = i
  if v % 3 == 0 then total = total + v * 2 else total = total - 1 end
end
print(total)
