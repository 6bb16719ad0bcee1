// Deep recursion: sums down a chain thousands of calls deep, many times over, so a call's cost at
// depth shows.
function Down(n: Integer): Integer;
begin
  if n = 0 then Result := 0 else Result := Down(n - 1) + 1;
end;
var
  i, total: Integer;
begin
  total := 0;
  for i := 1 to 300 do total := total + Down(9000);
  WriteLn(total);
end.
