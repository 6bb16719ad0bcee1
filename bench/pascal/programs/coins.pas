// Calls over an open array: the ways to pay an amount with the given coins, by recursion that
// passes the coin list on every call.
function Ways(const coins: array of Integer; amount, index: Integer): Integer;
begin
  if amount = 0 then Result := 1
  else if (amount < 0) or (index > High(coins)) then Result := 0
  else Result := Ways(coins, amount - coins[index], index) + Ways(coins, amount, index + 1);
end;
var
  coins: array of Integer;
begin
  SetLength(coins, 6);
  coins[0] := 1; coins[1] := 2; coins[2] := 5; coins[3] := 10; coins[4] := 20; coins[5] := 50;
  WriteLn(Ways(coins, 200, 0));
end.
