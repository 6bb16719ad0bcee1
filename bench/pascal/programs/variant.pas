// A Variant-heavy loop: arithmetic, comparison and conversion through Variants.
var v, total: Variant; i: Integer;
begin
  total := 0;
  for i := 1 to 1000000 do
  begin
    v := i;
    if v mod 3 = 0 then total := total + v * 2 else total := total - 1;
  end;
  WriteLn(VarToStr(total));
end.
