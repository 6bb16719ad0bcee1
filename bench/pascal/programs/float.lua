local sum, x = 0.0, 0.0
for i = 1, 5000000 do x = x + 0.5; sum = sum + x * 1.0001 / (i + 1.0) end
print(math.floor(sum + 0.5))
