// Nested integer loops.
var i, j, k, sum: Integer;
begin
  sum := 0;
  for i := 1 to 300 do
    for j := 1 to 300 do
      for k := 1 to 100 do
        sum := (sum + i * j + k) mod 1000003;
  WriteLn(sum);
end.
