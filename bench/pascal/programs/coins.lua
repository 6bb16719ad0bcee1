local function ways(coins, amount, index)
  if amount == 0 then return 1
  elseif amount < 0 or index > #coins then return 0
  else return ways(coins, amount - coins[index], index) + ways(coins, amount, index + 1) end
end
print(ways({1, 2, 5, 10, 20, 50}, 200, 1))
