local function down(n) if n == 0 then return 0 else return down(n - 1) + 1 end end
local total = 0
for i = 1, 300 do total = total + down(9000) end
print(total)
