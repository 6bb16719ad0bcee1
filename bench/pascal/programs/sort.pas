// Sorting an array of 100,000 integers.
var a: array of Integer; i, seed: Integer;
procedure QSort(lo, hi: Integer);
var i, j, p, t: Integer;
begin
  i := lo; j := hi; p := a[(lo + hi) div 2];
  repeat
    while a[i] < p do Inc(i);
    while a[j] > p do Dec(j);
    if i <= j then
    begin
      t := a[i]; a[i] := a[j]; a[j] := t;
      Inc(i); Dec(j);
    end;
  until i > j;
  if lo < j then QSort(lo, j);
  if i < hi then QSort(i, hi);
end;
begin
  SetLength(a, 100000);
  seed := 12345;
  for i := 0 to High(a) do
  begin
    seed := (seed * 1103515 + 12345) mod 2147483;
    a[i] := seed;
  end;
  QSort(0, High(a));
  for i := 1 to High(a) do
    if a[i - 1] > a[i] then WriteLn('unsorted');
  WriteLn(a[0], ' ', a[50000], ' ', a[99999]);
end.
